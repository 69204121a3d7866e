#!/usr/bin/python3
"""Draws the pictures and the page of a `ragdoll-arena simulate` report.

  balance-report.py --out DIR              DIR holds timeline.csv and milestones.csv, or runs/*/
  balance-report.py --compare A B --out DIR   both reports on the same axes, into DIR

Called by the simulate subcommand; the numbers all come from its CSVs.
"""
import argparse
import csv
import os
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

LEVELS = [f"level{i}" for i in range(8)]
LEVEL_COLOURS = ["#9aa5b1", "#5b8def", "#27ae60", "#f2c94c", "#f2994a", "#eb5757", "#9b51e0", "#333333"]


def read_timeline(path):
    rows = []
    with open(path, newline="") as f:
        lines = [line for line in f if not line.startswith("#")]
    for row in csv.DictReader(lines):
        rows.append({k: (v if k == "weapons" else float(v)) for k, v in row.items()})
    return rows


def read_milestones(path):
    with open(path, newline="") as f:
        return [
            {"milestone": r["milestone"], "time": float(r["time_s"]), "balance": float(r["balance"])}
            for r in csv.DictReader(f)
        ]


def run_folders(folder):
    runs = os.path.join(folder, "runs")
    if os.path.isdir(runs):
        return [os.path.join(runs, d) for d in sorted(os.listdir(runs)) if os.path.isdir(os.path.join(runs, d))]
    return [folder]


def load(folder):
    runs = []
    for run in run_folders(folder):
        runs.append((read_timeline(os.path.join(run, "timeline.csv")), read_milestones(os.path.join(run, "milestones.csv"))))
    if not runs:
        sys.exit(f"balance-report: {folder} holds no runs")
    return runs


def band(runs, key):
    """Median, lowest and highest of a column over the runs, row by row (runs share their times)."""
    length = min(len(timeline) for timeline, _ in runs)
    times = [runs[0][0][i]["time_s"] / 60 for i in range(length)]
    columns = [[timeline[i][key] for timeline, _ in runs] for i in range(length)]
    return times, [statistics.median(c) for c in columns], [min(c) for c in columns], [max(c) for c in columns]


def highest_level(row):
    levels = [i for i, key in enumerate(LEVELS) if row[key] > 0]
    return max(levels) if levels else -1


def milestone_summary(runs):
    """Milestone -> (median time, earliest, latest, median balance, runs reaching it), in order of median time."""
    seen = {}
    for _, milestones in runs:
        for m in milestones:
            seen.setdefault(m["milestone"], []).append(m)
    summary = []
    for name, hits in seen.items():
        times = [h["time"] for h in hits]
        summary.append((name, statistics.median(times), min(times), max(times),
                        statistics.median(h["balance"] for h in hits), len(hits)))
    return sorted(summary, key=lambda s: s[1])


def clock(seconds):
    seconds = int(round(seconds))
    return f"{seconds // 60}:{seconds % 60:02d}"


def positive(values):
    return [max(v, 1e-2) for v in values]


def draw_money(runs, label, colour, ax_balance, ax_income, markers):
    for ax, key in ((ax_balance, "balance"), (ax_income, "income_per_min")):
        times, median, low, high = band(runs, key)
        ax.plot(times, positive(median), color=colour, label=label if len(runs) == 1 else f"{label} (median of {len(runs)})")
        if len(runs) > 1:
            ax.fill_between(times, positive(low), positive(high), color=colour, alpha=0.2, linewidth=0)
    if markers:
        # Earning levels come every few minutes: ticks along the bottom.
        for name, median, *_ in milestone_summary(runs):
            if name.startswith("Earning"):
                ax_balance.axvline(median / 60, ymax=0.04, color="#f2994a", linewidth=1)


def milestones_axis(ax, reports):
    """Every milestone but the Earnings on a row of its own, on a log time axis so the busy first
    minutes can be read."""
    names = []
    for _, runs, _ in reports:
        for name, *_ in milestone_summary(runs):
            if not name.startswith("Earning") and name not in names:
                names.append(name)
    for offset, (label, runs, colour) in enumerate(reports):
        times = {name: median for name, median, *_ in milestone_summary(runs)}
        ys = [i + 0.15 * offset for i, n in enumerate(names) if n in times]
        xs = [max(times[n], 1) / 60 for n in names if n in times]
        ax.plot(xs, ys, "o", color=colour, markersize=5, label=label)
        for x, y in zip(xs, ys):
            ax.annotate(clock(x * 60), (x, y), fontsize=7, xytext=(5, -3), textcoords="offset points", color=colour)
    ax.set_yticks(range(len(names)))
    ax.set_yticklabels(names, fontsize=8)
    ax.invert_yaxis()
    ax.set_xscale("log")
    ax.set_xlim(1 / 60, max(60, max((t["time_s"] for _, r, _ in reports for t in r[0][0]), default=60) / 60) * 1.3)
    ax.set_xlabel("simulated minutes (log scale)")
    ax.set_title("Milestones")
    ax.grid(True, which="both", axis="x", alpha=0.3)
    if len(reports) > 1:
        ax.legend(fontsize=8)


def style_money(ax_balance, ax_income, ticks):
    for ax, title in ((ax_balance, "Balance"), (ax_income, "Income per minute")):
        ax.set_yscale("log")
        ax.set_title(title)
        ax.set_xlabel("simulated minutes")
        ax.grid(True, which="both", alpha=0.3)
        ax.legend(loc="lower right", fontsize=8)
    if ticks:
        ax_balance.text(0.01, 0.06, "orange ticks: an Earning bought", transform=ax_balance.transAxes, fontsize=7,
                        color="#f2994a")


def money_figure(path, reports):
    fig, (ax_balance, ax_income, ax_milestones) = plt.subplots(
        3, 1, figsize=(10, 13), gridspec_kw={"height_ratios": [3, 2, 3]})
    for label, runs, colour in reports:
        draw_money(runs, label, colour, ax_balance, ax_income, markers=len(reports) == 1)
    style_money(ax_balance, ax_income, ticks=len(reports) == 1)
    milestones_axis(ax_milestones, reports)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def workers_figure(path, runs):
    """The line-up: how many workers of each level stand in the slots (median over the runs)."""
    fig, ax = plt.subplots(figsize=(10, 4.5))
    times = None
    stacks = []
    for key in LEVELS:
        times, median, _, _ = band(runs, key)
        stacks.append(median)
    used = [i for i, stack in enumerate(stacks) if any(v > 0 for v in stack)]
    ax.stackplot(times, [stacks[i] for i in used], labels=[f"level {i}" for i in used],
                 colors=[LEVEL_COLOURS[i] for i in used], alpha=0.9)
    ax.set_ylim(0, 10)
    ax.set_title("Workers by level" + ("" if len(runs) == 1 else f" (median of {len(runs)} runs)"))
    ax.set_xlabel("simulated minutes")
    ax.set_ylabel("workers")
    ax.legend(loc="upper left", fontsize=8, ncol=4)
    ax.grid(True, alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def lineup_compare_figure(path, reports):
    fig, (ax_level, ax_count) = plt.subplots(1, 2, figsize=(10, 4))
    for label, runs, colour in reports:
        length = min(len(t) for t, _ in runs)
        times = [runs[0][0][i]["time_s"] / 60 for i in range(length)]
        levels = [statistics.median(highest_level(t[i]) for t, _ in runs) for i in range(length)]
        counts = [statistics.median(sum(t[i][k] for k in LEVELS) for t, _ in runs) for i in range(length)]
        ax_level.step(times, levels, where="post", color=colour, label=label)
        ax_count.step(times, counts, where="post", color=colour, label=label)
    for ax, title in ((ax_level, "Highest worker level"), (ax_count, "Workers")):
        ax.set_title(title)
        ax.set_xlabel("simulated minutes")
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def settings_text(folder):
    path = os.path.join(folder, "settings.txt")
    return open(path).read().strip() if os.path.exists(path) else ""


def html_table(header, rows):
    cells = "".join(f"<th>{h}</th>" for h in header)
    body = "".join("<tr>" + "".join(f"<td>{c}</td>" for c in row) + "</tr>" for row in rows)
    return f"<table><tr>{cells}</tr>{body}</table>"


def report(out):
    runs = load(out)
    money_figure(os.path.join(out, "money.png"), [("this report", runs, "#2f80ed")])
    workers_figure(os.path.join(out, "workers.png"), runs)
    header = ["milestone", "time", "balance"] + (["runs", "earliest–latest"] if len(runs) > 1 else [])
    rows = []
    for name, median, low, high, balance, hits in milestone_summary(runs):
        row = [name, clock(median), f"{balance:,.0f}"]
        if len(runs) > 1:
            row += [f"{hits}/{len(runs)}", f"{clock(low)}–{clock(high)}"]
        rows.append(row)
    lines = ["# Balance report", ""]
    if settings_text(out):
        lines += ["```", settings_text(out), "```", ""]
    # Pictures on the left, the milestones beside them.
    lines += ['<table><tr><td valign="top">', '<img src="money.png" width="640"><br>',
              '<img src="workers.png" width="640">', '</td><td valign="top">', html_table(header, rows),
              "</td></tr></table>"]
    with open(os.path.join(out, "report.md"), "w") as f:
        f.write("\n".join(lines) + "\n")


def compare(a, b, out):
    os.makedirs(out, exist_ok=True)
    labels = [os.path.basename(os.path.normpath(f)) or f for f in (a, b)]
    if labels[0] == labels[1]:  # before/idle and after/idle: name them by their parents too
        labels = [os.path.join(os.path.basename(os.path.dirname(os.path.normpath(f))), label)
                  for f, label in zip((a, b), labels)]
    reports = [(labels[0], load(a), "#2f80ed"), (labels[1], load(b), "#eb5757")]
    money_figure(os.path.join(out, "compare-money.png"), reports)
    lineup_compare_figure(os.path.join(out, "compare-workers.png"), reports)
    first = {name: median for name, median, *_ in milestone_summary(reports[0][1])}
    second = {name: median for name, median, *_ in milestone_summary(reports[1][1])}
    names = sorted(set(first) | set(second), key=lambda n: min(first.get(n, 1e18), second.get(n, 1e18)))
    lines = [f"# Comparison: {reports[0][0]} against {reports[1][0]}", ""]
    for label, folder in ((reports[0][0], a), (reports[1][0], b)):
        if settings_text(folder):
            lines += [f"{label}:", "```", settings_text(folder), "```", ""]
    lines += ["![money](compare-money.png)", "", "![workers](compare-workers.png)", "",
              f"| milestone | {reports[0][0]} | {reports[1][0]} | change |", "| --- | ---: | ---: | ---: |"]
    for name in names:
        ta, tb = first.get(name), second.get(name)
        change = f"{(tb - ta) / 60:+.1f} min" if ta is not None and tb is not None else ""
        lines.append(f"| {name} | {clock(ta) if ta is not None else '—'} | {clock(tb) if tb is not None else '—'} | {change} |")
    with open(os.path.join(out, "report.md"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--compare", nargs=2, metavar=("A", "B"))
    args = parser.parse_args()
    if args.compare:
        compare(args.compare[0], args.compare[1], args.out)
    else:
        report(args.out)


if __name__ == "__main__":
    main()
