"""The report's pictures, drawn from loaded runs (balance.runs.Run).

With several runs every run is a thin line over the median's wide one: a median alone hides a run
that stalls.
"""
import math
import statistics

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

from balance.runs import LEVELS, highest_level  # noqa: E402

LEVEL_COLOURS = ["#9aa5b1", "#5b8def", "#27ae60", "#f2c94c", "#f2994a", "#eb5757", "#9b51e0", "#333333"]
# What a purchase was: its marker and colour, shared by the money markers and the price lines.
KINDS = {"Add": ("o", "#2f80ed"), "Merge": ("s", "#27ae60"), "Earning": ("^", "#f2994a"), "weapon": ("*", "#9b51e0")}
PRICES = [("price_add", "Add price", KINDS["Add"][1]), ("price_merge", "Merge price", KINDS["Merge"][1]),
          ("price_earning", "Earning price", KINDS["Earning"][1]), ("income_per_min", "income per minute", "#333333")]
REPORT_COLOURS = ["#2f80ed", "#eb5757"]
LONG_WAIT_S = 60
DPI = 110


def kind(what):
    return what if what in ("Add", "Merge", "Earning") else "weapon"


def common_times(runs):
    """The seconds every run covers (the runs of one report share their rows)."""
    length = min(len(run.timeline) for run in runs)
    return np.array([row["time_s"] for row in runs[0].timeline[:length]])


def column(run, key, count):
    return np.array([row[key] for row in run.timeline[:count]])


def purchase_marks(run):
    """0 and the time of every purchase, in order: where the waits start and end."""
    return np.concatenate(([0.0], np.sort([p["time"] for p in run.purchases])))


def wait_curve(run, times):
    """At each time the length of the wait in progress or of the last completed one, whichever is
    longer: a step that rises while a stall lasts, so the median shows it before it ends."""
    marks = purchase_marks(run)
    made = np.searchsorted(marks[1:], times, side="right")
    completed = marks[made] - marks[np.maximum(made - 1, 0)]
    return np.maximum(times - marks[made], completed)


def completed_waits(run):
    """(when each wait ended, its length) in seconds; the first wait starts at 0."""
    marks = purchase_marks(run)
    return marks[1:], np.diff(marks)


def draw_runs(ax, minutes, curves, colour, label, style="-", bold=3.0):
    """One line for one run. For several the median is wide and pale with each run thin on top, so
    runs that agree still show as lines."""
    if len(curves) == 1:
        ax.plot(minutes, curves[0], style, color=colour, linewidth=1.4, label=label)
        return
    ax.plot(minutes, np.median(curves, axis=0), style, color=colour, linewidth=bold, alpha=0.65,
            label=f"{label} (median of {len(curves)})")
    for curve in curves:
        ax.plot(minutes, curve, style, color=colour, linewidth=0.6, alpha=0.9)


def each_run_entry(ax, reports):
    """A legend entry for the thin lines, once, when there are any."""
    if any(len(runs) > 1 for _, runs, _ in reports):
        ax.plot([], [], color="#555555", linewidth=0.6, label="thin: each run")


def time_axis(ax, minutes, log_time):
    if log_time:
        ax.set_xscale("log")
        ax.set_xlim(1 / 60, max(minutes[-1], 2 / 60))  # a one-second run still gets an axis
        ax.set_xlabel("simulated minutes (log scale)")
    else:
        ax.set_xlim(0, minutes[-1])
        ax.set_xlabel("simulated minutes")
    ax.grid(True, which="major", alpha=0.3)
    ax.grid(True, which="minor", alpha=0.08)


def save(fig, path):
    fig.tight_layout()
    fig.savefig(path, dpi=DPI)
    plt.close(fig)


def draw_waits(ax, runs, label, colour, dots):
    times = common_times(runs)
    draw_runs(ax, times / 60, [wait_curve(run, times) for run in runs], colour, label)
    if dots:
        ends, lengths = completed_waits(runs[0])
        ax.plot(ends / 60, lengths, ".", color=colour, markersize=5, label="a purchase after that wait")
    return times / 60


def waits_figure(path, reports, log_time):
    """The wait between consecutive purchases over time, against the minute a player will sit out."""
    fig, ax = plt.subplots(figsize=(10, 4.5))
    minutes = [draw_waits(ax, runs, label, colour, dots=len(reports) == 1 and len(runs) == 1)
               for label, runs, colour in reports]
    ax.axhline(LONG_WAIT_S, color="#555555", linestyle="--", linewidth=1, label=f"{LONG_WAIT_S} s")
    each_run_entry(ax, reports)
    ax.set_ylim(bottom=0)
    ax.set_ylabel("seconds")
    ax.set_title("Wait between purchases (a slope: a wait still going on)")
    ax.legend(loc="upper left", fontsize=8)
    time_axis(ax, max(minutes, key=lambda m: m[-1]), log_time)
    save(fig, path)


def prices_figure(path, runs, log_time):
    """What the three buttons cost against what comes in: a price far above the income is a wait."""
    fig, ax = plt.subplots(figsize=(10, 5))
    times = common_times(runs)
    for key, label, colour in PRICES:
        style = "--" if key == "income_per_min" else "-"
        draw_runs(ax, times / 60, [column(run, key, len(times)) for run in runs], colour, label, style)
    each_run_entry(ax, [("", runs, "")])
    ax.set_yscale("log")
    ax.set_ylabel("coins (income: coins per minute)")
    ax.set_title("Prices and income per minute")
    ax.legend(loc="lower right", fontsize=8)
    time_axis(ax, times / 60, log_time)
    save(fig, path)


def draw_balance(ax, runs, label, colour):
    times = common_times(runs)
    # A purchase can leave nothing; the log axis starts at one coin.
    draw_runs(ax, times / 60, [np.maximum(column(run, "balance", len(times)), 1) for run in runs], colour, label,
              bold=1.8)
    return times / 60


def purchase_markers(ax, runs):
    """What was bought when, on the balance it was bought from; weapons named once."""
    named = set()
    for i, run in enumerate(runs):
        for name, (marker, colour) in KINDS.items():
            bought = [p for p in run.purchases if kind(p["what"]) == name]
            ax.plot([p["time"] / 60 for p in bought], [max(p["before"], 1) for p in bought], marker,
                    linestyle="none", color=colour, markersize=9 if name == "weapon" else 5,
                    alpha=0.8 if len(runs) == 1 else 0.5, label=f"bought: {name}" if i == 0 else None)
        for p in run.purchases:
            if kind(p["what"]) == "weapon" and p["what"] not in named:
                named.add(p["what"])
                ax.annotate(p["what"], (p["time"] / 60, max(p["before"], 1)), fontsize=7, xytext=(0, 9),
                            textcoords="offset points", ha="center", color=KINDS["weapon"][1],
                            bbox={"boxstyle": "round,pad=0.15", "facecolor": "white", "edgecolor": "none",
                                  "alpha": 0.8})


def median(found):
    """The median with a missing value (None) counted as never: None when half the runs or more miss it."""
    middle = statistics.median(math.inf if v is None else v for v in found)
    return None if middle == math.inf else middle


def milestone_summary(runs):
    """(milestone, median time or None, earliest, latest, median balance, runs reaching it), in order of
    median time, then those most runs never reach."""
    seen = {}
    for run in runs:
        for m in run.milestones:
            seen.setdefault(m["milestone"], []).append(m)
    summary = []
    for name, hits in seen.items():
        times = [h["time"] for h in hits]
        summary.append((name, median(times + [None] * (len(runs) - len(hits))), min(times), max(times),
                        statistics.median(h["balance"] for h in hits), len(hits)))
    return sorted(summary, key=lambda s: (s[1] is None, s[1] if s[1] is not None else s[2]))


def clock(seconds):
    seconds = int(round(seconds))
    return f"{seconds // 60}:{seconds % 60:02d}"


def draw_milestones(ax, runs, colour, label, row, shift):
    """One report's milestones on their rows, shift off the row's middle so two reports keep apart."""
    for run in runs if len(runs) > 1 else []:
        hits = [m for m in run.milestones if m["milestone"] in row]
        ax.plot([max(m["time"], 1) / 60 for m in hits], [row[m["milestone"]] + shift for m in hits], "|",
                color=colour, markersize=7, alpha=0.6)
    medians = [(name, t) for name, t, *_ in milestone_summary(runs) if name in row and t is not None]
    ax.plot([max(t, 1) / 60 for _, t in medians], [row[n] + shift for n, _ in medians], "o", color=colour,
            markersize=5, label=label)


def milestone_labels(reports, row):
    """Row -> (where, text): the median time, or for two reports "before → after", right of the
    later dot."""
    summaries = [{name: (t, hits) for name, t, _, _, _, hits in milestone_summary(runs)} for _, runs, _ in reports]
    labels = {}
    for name in row:
        found = [summary.get(name, (None, 0)) for summary in summaries]
        times = [t for t, _ in found if t is not None]
        if not times:
            continue
        if len(reports) == 1:
            (t, hits), runs = found[0], reports[0][1]
            text = clock(t) + ("" if hits == len(runs) else f" ({hits} of {len(runs)} runs)")
        else:
            text = " → ".join("—" if t is None else clock(t) for t, _ in found)
        labels[name] = (max(max(times), 1) / 60, text)
    return labels


def milestones_axis(ax, reports, log_time, minutes):
    """Every milestone but the Earnings on a row of its own (the Earnings are the orange markers
    above); the median a dot, with several runs each run a tick."""
    names = []
    for _, runs, _ in reports:
        names += [name for name, *_ in milestone_summary(runs) if not name.startswith("Earning") and name not in names]
    row = {name: i for i, name in enumerate(names)}
    shifts = [0] if len(reports) == 1 else [-0.15, 0.15]
    for (label, runs, colour), shift in zip(reports, shifts):
        draw_milestones(ax, runs, colour, label, row, shift)
    for name, (x, text) in milestone_labels(reports, row).items():
        colour = reports[0][2] if len(reports) == 1 else "#333333"
        ax.annotate(text, (x, row[name]), fontsize=7, xytext=(6, 0), textcoords="offset points", va="center",
                    color=colour)
    ax.set_yticks(range(len(names)))
    ax.set_yticklabels(names, fontsize=8)
    ax.set_ylim(len(names) - 0.5, -0.7)
    several = any(len(runs) > 1 for _, runs, _ in reports)
    ax.set_title("Milestones" + (" (dots: the median, ticks: each run)" if several else ""),
                 pad=20 if len(reports) > 1 else None)
    time_axis(ax, minutes, log_time)
    if len(reports) > 1:
        ax.legend(loc="lower center", bbox_to_anchor=(0.5, 1.0), fontsize=8, ncol=2, frameon=False)


def money_figure(path, reports, log_time):
    """The balance (each drop a purchase) and the milestones; one report also shows what it bought."""
    fig, (ax_balance, ax_milestones) = plt.subplots(2, 1, figsize=(10, 11), gridspec_kw={"height_ratios": [3, 2]})
    minutes = [draw_balance(ax_balance, runs, label, colour) for label, runs, colour in reports]
    if len(reports) == 1:
        purchase_markers(ax_balance, reports[0][1])
    longest = max(minutes, key=lambda m: m[-1])
    ax_balance.set_yscale("log")
    ax_balance.set_ylim(bottom=1)
    ax_balance.set_ylabel("coins")
    each_run_entry(ax_balance, reports)
    ax_balance.set_title("Balance" + (", and what was bought when" if len(reports) == 1 else ""), pad=26)
    # Above the axes: the balance fills the whole panel.
    ax_balance.legend(loc="lower center", bbox_to_anchor=(0.5, 1.0), fontsize=8, ncol=6, frameon=False)
    time_axis(ax_balance, longest, log_time)
    milestones_axis(ax_milestones, reports, log_time, longest)
    save(fig, path)


def median_rows(runs, value):
    """value(row) per common second, median over the runs."""
    times = common_times(runs)
    return times / 60, np.median([[value(row) for row in run.timeline[:len(times)]] for run in runs], axis=0)


def workers_figure(path, runs, log_time):
    """The line-up: how many workers of each level stand in the slots."""
    fig, ax = plt.subplots(figsize=(10, 4.5))
    stacks = [median_rows(runs, lambda row, key=key: row[key]) for key in LEVELS]
    used = [i for i, (_, stack) in enumerate(stacks) if stack.any()]
    ax.stackplot(stacks[0][0], [stacks[i][1] for i in used], labels=[f"level {i}" for i in used],
                 colors=[LEVEL_COLOURS[i] for i in used], alpha=0.9)
    ax.set_ylim(0, 10)
    ax.set_title("Workers by level" + ("" if len(runs) == 1 else f", median of {len(runs)} runs"))
    ax.set_ylabel("workers")
    ax.legend(loc="upper left", fontsize=8, ncol=4)
    time_axis(ax, stacks[0][0], log_time)
    save(fig, path)


def workers_count(row):
    return sum(row[key] for key in LEVELS)


def lineup_compare_figure(path, reports, log_time):
    fig, (ax_level, ax_count) = plt.subplots(1, 2, figsize=(10, 4))
    for ax, title, value in ((ax_level, "Highest worker level", highest_level), (ax_count, "Workers", workers_count)):
        for label, runs, colour in reports:
            times = common_times(runs)
            draw_runs(ax, times / 60, [np.array([value(row) for row in run.timeline[:len(times)]]) for run in runs],
                      colour, label, bold=2.4)
        each_run_entry(ax, reports)
        ax.set_title(title)
        ax.legend(fontsize=8)
        time_axis(ax, max((common_times(runs) / 60 for _, runs, _ in reports), key=len), log_time)
    save(fig, path)


def report_pictures(out, runs, log_time):
    """money.png, workers.png, waits.png and prices.png of one report, into out."""
    money_figure(f"{out}/money.png", [("balance", runs, REPORT_COLOURS[0])], log_time)
    workers_figure(f"{out}/workers.png", runs, log_time)
    waits_figure(f"{out}/waits.png", [("wait", runs, REPORT_COLOURS[0])], log_time)
    prices_figure(f"{out}/prices.png", runs, log_time)


def compare_pictures(out, reports, log_time):
    """compare-money.png, compare-workers.png and compare-waits.png; reports: [(label, runs)] x 2."""
    coloured = [(label, runs, colour) for (label, runs), colour in zip(reports, REPORT_COLOURS)]
    money_figure(f"{out}/compare-money.png", coloured, log_time)
    lineup_compare_figure(f"{out}/compare-workers.png", coloured, log_time)
    waits_figure(f"{out}/compare-waits.png", coloured, log_time)
