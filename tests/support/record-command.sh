#!/bin/sh
# Stands in for the command interpreter in the end-to-end tests: records the
# command text NUBO asked for and what NUBO.BAT held on disk meanwhile.
# NUBO_RECORD names the folder that receives <n>.text and <n>.bat.
n=$(ls "$NUBO_RECORD" | grep -c '\.text$')
if [ "$1" = "-c" ]; then
  printf '%s' "$2" > "$NUBO_RECORD/$n.text"
else
  : > "$NUBO_RECORD/$n.text"
fi
if [ -f NUBO.BAT ]; then cp NUBO.BAT "$NUBO_RECORD/$n.bat"; fi
exit 3
