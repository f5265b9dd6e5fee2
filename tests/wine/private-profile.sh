# Sourced by the scripts that make a Wine prefix. A fresh prefix links the
# user's profile folders (Desktop, Pictures, ...) to $HOME; the tests must write
# nothing there, so each such link becomes an empty folder inside the prefix.
make_profile_private() {
  local prefix=$1 link
  for link in "$prefix"/drive_c/users/*/*; do
    if [[ -L $link ]]; then
      rm -f "$link"
      mkdir -p "$link"
    fi
  done
}
