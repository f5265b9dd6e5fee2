#pragma once
// The bytes a snapshot file must hold for given parameters, worked out here
// independently of the program: --out F --c RE,IM --model M --it N --zoom Z --gradient F
int snapshotBytes(int argc, char** argv);
