"""The CSVs that one `ragdoll-arena simulate` run writes, read into plain Python."""
import csv
import os

LEVELS = [f"level{i}" for i in range(8)]
PRICES = ["price_add", "price_merge", "price_earning"]


class ReportError(Exception):
    """A report folder that cannot be read; the message is one line."""


class Run:
    """One simulated run: its timeline (a row a simulated second), milestones and purchases."""

    def __init__(self, folder, weapons, timeline, milestones, purchases):
        self.folder = folder
        self.weapons = weapons
        self.timeline = timeline
        self.milestones = milestones
        self.purchases = purchases
        self.length = timeline[-1]["time_s"]


def _rows(path, required, skip_comments=False):
    """The CSV's comment lines and rows; ReportError when it is missing, empty, ragged or lacks a
    required column."""
    try:
        with open(path, newline="") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise ReportError(f"cannot read {path}: {e.strerror}") from None
    except UnicodeDecodeError:
        raise ReportError(f"{path} is not text") from None
    comments = [line for line in lines if line.startswith("#")] if skip_comments else []
    lines = [line for line in lines if not (skip_comments and line.startswith("#"))]
    if not lines:
        raise ReportError(f"{path} is empty")
    header, *body = csv.reader(lines)
    for key in required:
        if key not in header:
            raise ReportError(f"{path} has no column {key}")
    rows = []
    for number, cells in enumerate(body, start=2 + len(comments)):
        if len(cells) != len(header):
            raise ReportError(f"{path} line {number}: {len(cells)} cells, the header has {len(header)}")
        rows.append((number, dict(zip(header, cells))))
    return comments, rows


def _number(path, number, row, key, kind=float):
    try:
        return kind(row[key])
    except ValueError:
        raise ReportError(f"{path} line {number}: {key} is {row[key]!r}, not a number") from None


def _read_timeline(path):
    comments, rows = _rows(path, ["time_s", "balance", "income_per_min", *LEVELS, *PRICES, "weapons"], skip_comments=True)
    weapons = []
    for line in comments:
        if line.startswith("# weapons:"):
            weapons = line.split(":", 1)[1].split()
    if not rows:
        raise ReportError(f"{path} has no rows")
    timeline = []
    for number, row in rows:
        timeline.append({k: (v if k == "weapons" else _number(path, number, row, k)) for k, v in row.items()})
    return weapons, timeline


def _read_milestones(path):
    _, rows = _rows(path, ["milestone", "time_s", "balance"])
    return [{"milestone": row["milestone"], "time": _number(path, n, row, "time_s"),
             "balance": _number(path, n, row, "balance")} for n, row in rows]


def _read_purchases(path):
    _, rows = _rows(path, ["frame", "time_s", "what", "price", "balance_before", "balance_after"])
    return [{"frame": _number(path, n, row, "frame", int), "time": _number(path, n, row, "time_s"),
             "what": row["what"], "price": _number(path, n, row, "price"),
             "before": _number(path, n, row, "balance_before"), "after": _number(path, n, row, "balance_after")}
            for n, row in rows]


def highest_level(row):
    """The highest worker level standing in a timeline row, -1 with no worker."""
    return max((i for i, key in enumerate(LEVELS) if row[key] > 0), default=-1)


def load_run(folder):
    weapons, timeline = _read_timeline(os.path.join(folder, "timeline.csv"))
    return Run(folder, weapons, timeline, _read_milestones(os.path.join(folder, "milestones.csv")),
               _read_purchases(os.path.join(folder, "purchases.csv")))


def load_report(folder):
    """The runs of a report: folder/runs/*/ in name order, else the folder itself as its only run."""
    nested = os.path.join(folder, "runs")
    if os.path.isdir(nested):
        names = sorted(d for d in os.listdir(nested) if os.path.isdir(os.path.join(nested, d)))
        if not names:
            raise ReportError(f"{nested} holds no runs")
        return [load_run(os.path.join(nested, d)) for d in names]
    if not os.path.isdir(folder):
        raise ReportError(f"{folder} is not a folder")
    return [load_run(folder)]
