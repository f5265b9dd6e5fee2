#pragma once
// Frames of palette indices turned into pictures, and picture comparison.
// Pictures are 24-bit RGB, top row first, no padding (ImageMagick's "rgb:").
int expectImage(int argc, char** argv);  // --raw F --size WxH --palette F [--flip] --out F
int diffImage(int argc, char** argv);    // EXPECTED ACTUAL WxH
