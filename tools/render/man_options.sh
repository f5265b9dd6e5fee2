#!/usr/bin/env bash
# The OPTIONS entries of vorlith-render's manual page, made from its --help
# (each option's name, value and help text as the help has them),
# for packaging/man/vorlith-render.1 between its "options from --help" marks.
#   tools/render/man_options.sh build/native/tools/render/vorlith-render
set -euo pipefail
tool=${1:?usage: man_options.sh VORLITH_RENDER}
"$tool" --help | awk '
  # Text for roff: backslashes and dashes escaped.
  function roff(text) { gsub(/\\/, "\\\\", text); gsub(/-/, "\\-", text); return text }
  function finish(   words, n, i, line, word) {
    if (name == "") return
    print ".TP"
    if (value == "") print ".B " roff(name); else print ".BI " roff(name) " \" " roff(value) "\""
    n = split(help, words, " ")
    line = ""
    for (i = 1; i <= n; ++i) {
      word = roff(words[i])
      if (line != "" && length(line) + 1 + length(word) > 78) { emit(line); line = word }
      else line = line == "" ? word : line " " word
    }
    if (line != "") emit(line)
    name = ""
  }
  # A line that would start with a period or an apostrophe is no request.
  function emit(line) { if (line ~ /^[.\047]/) line = "\\&" line; print line }
  /^  --/ {
    finish()
    entry = substr($0, 3, 17)
    help = length($0) > 19 ? substr($0, 20) : ""
    if (substr($0, 3) ~ /^[^ ]+( [^ ]+)?$/ && length($0) > 18) { entry = substr($0, 3); help = "" }
    split(entry, parts, " ")
    name = parts[1]; value = parts[2] == "" ? "" : parts[2]
    sub(/^ +/, "", help)
    options = 1
    next
  }
  options && /^                   / { line = $0; sub(/^ +/, "", line); help = help == "" ? line : help " " line; next }
  options { finish(); options = 0 }
  END { finish() }
'
