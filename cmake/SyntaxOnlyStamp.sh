#!/bin/sh
# Compiler launcher of the header checks: runs the compile it is given, which
# carries -fsyntax-only and so writes no object, then leaves an empty object file
# where the command names one, so that the build tool sees the step done and
# runs it again only when the header or one it includes changes (the depfile is
# written as usual).
out=
prev=
for arg in "$@"; do
  if [ "$prev" = "-o" ]; then
    out=$arg
  fi
  prev=$arg
done
"$@" || exit
if [ -n "$out" ]; then
  : >"$out"
fi
