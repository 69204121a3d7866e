#!/usr/bin/python3
"""Tunes scene values against balance goals by running `ragdoll-arena simulate`; see --help.

Called by `ragdoll-arena simulate tune`, which checks the --param fields against the scene first.
"""
import sys

from balance.tune import main

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
