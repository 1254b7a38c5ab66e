#!/usr/bin/env python3
# Compiler and linker launcher of tools/build-cost.sh: runs the command and
# appends the CPU time it used (user + system, its child processes included)
# and its output file to $DAZAZ_BUILD_COST_LOG. Step durations in .ninja_log
# are wall-clock times, which grow with whatever else the machine runs.
import os
import sys

args = sys.argv[1:]
pid = os.fork()
if pid == 0:
    try:
        os.execvp(args[0], args)
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
output = args[args.index("-o") + 1] if "-o" in args[:-1] else args[-1]
log = os.environ.get("DAZAZ_BUILD_COST_LOG")
if log:
    with open(log, "a") as f:
        f.write(f"{round((usage.ru_utime + usage.ru_stime) * 1000)}\t{output}\n")
sys.exit(os.waitstatus_to_exitcode(status))
