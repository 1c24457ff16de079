#!/bin/bash
# SPDX-License-Identifier: MIT
# Replays every case of cases.txt and compares its trace, exit status and
# pictures with expected/NAME.txt (golden.py says how, and what a failure
# tells).
#
# usage: golden.sh REPLAY DATA_DIR              compare
#        golden.sh REPLAY DATA_DIR --update     write expected/ anew
#        golden.sh REPLAY DATA_DIR --show NAME  print one case's trace
exec python3 "$(dirname "$0")/golden.py" "$@"
