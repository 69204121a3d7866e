#!/usr/bin/python3
"""Draws the pictures and the page of a `ragdoll-arena simulate` report.

  balance-report.py --out DIR [--log-time]               DIR holds the CSVs of a run, or runs/*/
  balance-report.py --compare A B --out DIR [--log-time]   both reports on the same axes, into DIR

Called by the simulate subcommand; the numbers all come from its CSVs. A report folder that cannot
be read ends in one line on stderr and status 2, and nothing is written.
"""
import argparse
import os
import sys

from balance import charts, page, runs
from balance.runs import ReportError


def settings(folder):
    """settings.txt, which the simulate subcommand leaves beside the runs; empty when there is none."""
    path = os.path.join(folder, "settings.txt")
    if not os.path.exists(path):
        return ""
    try:
        with open(path) as f:
            return f.read().strip()
    except (OSError, UnicodeDecodeError) as e:
        raise ReportError(f"cannot read {path}: {getattr(e, 'strerror', None) or 'not text'}") from None


def labels(a, b):
    names = [os.path.basename(os.path.normpath(f)) or f for f in (a, b)]
    if names[0] != names[1]:
        return names
    # before/idle against after/idle: name them by their parents too
    parents = [os.path.basename(os.path.dirname(os.path.normpath(f))) for f in (a, b)]
    return [os.path.join(parent, name) for parent, name in zip(parents, names)]


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def report(out, log_time):
    loaded, text = runs.load_report(out), settings(out)
    charts.report_pictures(out, loaded, log_time)
    write(os.path.join(out, "report.md"), page.report_page(loaded, text))


def compare(a, b, out, log_time):
    reports = list(zip(labels(a, b), (runs.load_report(a), runs.load_report(b))))
    texts = [settings(a), settings(b)]
    if os.path.exists(out) and not os.path.isdir(out):
        raise ReportError(f"{out} is not a folder")
    os.makedirs(out, exist_ok=True)
    charts.compare_pictures(out, reports, log_time)
    write(os.path.join(out, "report.md"), page.compare_page(reports, texts))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--compare", nargs=2, metavar=("A", "B"))
    parser.add_argument("--log-time", action="store_true", help="time axes on a log scale")
    args = parser.parse_args()
    try:
        if args.compare:
            compare(args.compare[0], args.compare[1], args.out, args.log_time)
        else:
            report(args.out, args.log_time)
    except ReportError as e:
        print(f"balance-report: {e}", file=sys.stderr)
        return 2
    except OSError as e:  # an --out that cannot be written
        print(f"balance-report: {e.filename}: {e.strerror}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
