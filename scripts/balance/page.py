"""report.md: the figures a designer asks first, the pictures and the milestones; of one report or
of two side by side."""
import math

from balance import figures
from balance.charts import clock, median, milestone_summary
from balance.runs import LEVELS

NOTHING = "—"
WAITS = [("longest wait, first 30 min", "max-wait-30m"), ("longest wait, whole run", "max-wait"),
         ("waits over 60 s", "waits-over-60s"), ("median wait", "median-wait")]
PURCHASES = [(f"purchases by {m} min", f"purchases-{m}m") for m in (1, 5, 30, 60)]
INCOMES = [(f"income per minute at {m} min", f"income-{m}m") for m in (10, 30, 60)]


def duration(seconds):
    """A length of time: "42 s" under a minute, else m:ss."""
    return f"{round(seconds)} s" if round(seconds) < 60 else clock(seconds)


def kind(name):
    """How a figure reads: "wait" (a length), "moment" (a time in the run), "count" or "income"."""
    if "wait" in name and not name.startswith("waits-over"):
        return "wait"
    if name.startswith(("purchases", "waits-over")):
        return "count"
    return "income" if name.startswith("income") else "moment"


def shown(how, value):
    """A value of the kind how (see kind)."""
    if value is None:
        return NOTHING
    return {"wait": duration, "moment": clock, "count": lambda v: f"{v:,.0f}",
            "income": lambda v: f"{v:,.0f}"}[how](value)


def change(how, before, after):
    """after − before, as a difference reads: "+1:05", "−42 s", "+3", "+1,200 (+12%)"."""
    if before is None or after is None:
        return NOTHING
    delta = after - before
    sign = "+" if delta > 0 else "−" if delta < 0 else ""
    if how in ("wait", "moment"):
        return sign + duration(abs(delta))
    if how == "count":
        return f"{sign}{abs(delta):,.0f}"
    percent = f" ({sign}{abs(delta) / before:.0%})" if before and delta else ""
    return f"{sign}{abs(delta):,.0f}{percent}"


def opening_names(reports):
    """(label, figure name) of the opening table. Weapons every run owns from the start are left out:
    their times say nothing."""
    weapons = []
    for runs in reports:
        weapons += [w for w in runs[0].weapons if w not in weapons and not owned_from_start(runs, w)]
    levels = [(f"worker level {n}", f"level-{n}") for n in range(1, len(LEVELS))]
    on_sale = [(f"{w} {what}", f"{figure}-{w}") for w in weapons
               for what, figure in (("on sale", "on-sale"), ("bought", "bought"))]
    return WAITS + PURCHASES + levels + on_sale + INCOMES


def owned_from_start(runs, weapon):
    return all(weapon in run.weapons and run.timeline[0]["weapons"][run.weapons.index(weapon)] == "O"
               for run in runs)


def values(runs, name):
    """The figure of each run; None where the run never got there, or has no such weapon."""
    weapon = name.split("-", 2)[-1] if name.startswith(("on-sale-", "bought-")) else None
    return [figures.figure(run, name) if weapon is None or weapon in run.weapons else None for run in runs]


def spread(how, found):
    reached = [v for v in found if v is not None]
    if not reached:
        return NOTHING
    low, high = shown(how, min(reached)), shown(how, max(reached))
    if len(reached) < len(found):
        return f"{low}–never, {len(reached)} of {len(found)} runs"
    return low if low == high else f"{low}–{high}"


def markdown_table(header, rows):
    align = ["---"] + ["---:"] * (len(header) - 1)
    lines = ["| " + " | ".join(header) + " |", "| " + " | ".join(align) + " |"]
    return lines + ["| " + " | ".join(row) + " |" for row in rows]


def opening_table(runs):
    if len(runs) == 1:
        rows = [[label, shown(kind(name), values(runs, name)[0])] for label, name in opening_names([runs])]
        return markdown_table(["figure", "value"], rows)
    rows = []
    for label, name in opening_names([runs]):
        found = values(runs, name)
        rows.append([label, shown(kind(name), median(found)), spread(kind(name), found)])
    return markdown_table(["figure", f"median of {len(runs)} runs", "spread (min–max)"], rows)


def side(runs, name):
    """One report's cell in the comparison: its median, and the spread when the runs differ."""
    found = values(runs, name)
    middle = shown(kind(name), median(found))
    if len(runs) == 1 or middle == NOTHING or spread(kind(name), found) == middle:
        return middle
    return f"{middle} ({spread(kind(name), found)})"


def compare_table(reports):
    (label_a, runs_a), (label_b, runs_b) = reports
    rows = [[label, side(runs_a, name), side(runs_b, name),
             change(kind(name), median(values(runs_a, name)), median(values(runs_b, name)))]
            for label, name in opening_names([runs_a, runs_b])]
    return markdown_table(["figure", label_a, label_b, "change"], rows)


def html_table(header, rows):
    cells = "".join(f"<th>{h}</th>" for h in header)
    body = "".join("<tr>" + "".join(f"<td>{c}</td>" for c in row) + "</tr>" for row in rows)
    return f"<table><tr>{cells}</tr>{body}</table>"


def milestones_table(runs):
    header = ["milestone", "time", "balance"] + (["runs", "earliest–latest"] if len(runs) > 1 else [])
    rows = []
    for name, middle, low, high, balance, hits in milestone_summary(runs):
        row = [name, shown("moment", middle), f"{balance:,.0f}"]
        if len(runs) > 1:
            row += [f"{hits}/{len(runs)}", f"{clock(low)}–{clock(high)}"]
        rows.append(row)
    return html_table(header, rows)


def settings_block(settings, label=None):
    if not settings:
        return []
    return ([f"{label}:"] if label else []) + ["```", settings, "```", ""]


NOTE = "Times are simulated m:ss; — : past the run's end, or never reached."


def runs_line(runs):
    minutes = clock(min(run.length for run in runs))
    return f"one run of {minutes}" if len(runs) == 1 else f"{len(runs)} runs of {minutes}"


def report_page(runs, settings):
    """The page of one report, whose pictures lie beside it."""
    lines = ["# Balance report", ""] + settings_block(settings) + [f"{runs_line(runs).capitalize()}. {NOTE}", ""]
    lines += opening_table(runs) + [""]
    # Pictures on the left, the milestones beside them.
    lines += ['<table><tr><td valign="top">', '<img src="money.png" width="640"><br>',
              '<img src="waits.png" width="640"><br>', '<img src="prices.png" width="640"><br>',
              '<img src="workers.png" width="640">', '</td><td valign="top">', milestones_table(runs),
              "</td></tr></table>"]
    return "\n".join(lines) + "\n"


def milestones_change(reports):
    (label_a, runs_a), (label_b, runs_b) = reports
    summaries = [{entry[0]: entry for entry in milestone_summary(runs)} for runs in (runs_a, runs_b)]

    def order(name):
        """The sooner median first; those most runs never reach last, by their earliest run."""
        entries = [summary[name] for summary in summaries if name in summary]
        return min(math.inf if e[1] is None else e[1] for e in entries), min(e[2] for e in entries), name

    rows = []
    for name in sorted(set(summaries[0]) | set(summaries[1]), key=order):
        a, b = (summary[name][1] if name in summary else None for summary in summaries)
        rows.append([name, shown("moment", a), shown("moment", b), change("moment", a, b)])
    return markdown_table(["milestone", label_a, label_b, "change"], rows)


def compare_page(reports, settings):
    """reports: [(label, runs)] x 2; settings: their settings.txt texts."""
    (label_a, runs_a), (label_b, runs_b) = reports
    lines = [f"# Comparison: {label_a} against {label_b}", ""]
    for (label, _), text in zip(reports, settings):
        lines += settings_block(text, label)
    lines += [f"{label_a}: {runs_line(runs_a)}; {label_b}: {runs_line(runs_b)}. {NOTE} "
              f"The change is {label_b} against {label_a}, of the medians.", ""]
    lines += compare_table(reports) + [""]
    lines += ["![money](compare-money.png)", "", "![waits](compare-waits.png)", "",
              "![workers](compare-workers.png)", ""]
    lines += milestones_change(reports)
    return "\n".join(lines) + "\n"
