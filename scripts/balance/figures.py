"""Named figures of one run: the words that balance goals are written in."""
import re
import statistics

from balance.runs import LEVELS, highest_level

VOCABULARY = """\
Figures of a run (times in seconds):
  first-add                 time of the first Add purchase
  max-wait[-T]              longest wait between consecutive purchases within the first T (default: the
                            whole run); the wait from 0 to the first purchase and the open wait from the
                            last purchase to T count
  median-wait[-T]           median of those waits
  waits-over-D[-T]          how many of those waits are longer than D (e.g. waits-over-60s-30m)
  purchases[-T]             purchases made by T (inclusive)
  level-N                   time the first worker of level N (0 to 7) appears
  level-gap[-T]             longest time without a new highest worker level within T (from 0; the open
                            gap to T counts)
  income-T                  income per minute at T (the timeline's row at T)
  balance-T                 balance at T
  on-sale-WEAPON            time WEAPON is first for sale or owned
  bought-WEAPON             time WEAPON is first owned (WEAPON as named in the timeline, e.g. Axe)
T and D are durations: 90, 90s, 30m, 1h, 1m30s (a bare number is seconds).
A level or weapon the run never reaches has no figure, nor has any figure at a T past the run's end."""

_SHORT_LIST = ("first-add, max-wait[-T], median-wait[-T], waits-over-D[-T], purchases[-T], level-N, "
               "level-gap[-T], income-T, balance-T, on-sale-WEAPON, bought-WEAPON")
_DURATION = re.compile(r"(?:(\d+(?:\.\d+)?)h)?(?:(\d+(?:\.\d+)?)m)?(?:(\d+(?:\.\d+)?)s)?")
_NUMBER = re.compile(r"\d+(?:\.\d+)?")
_WAITS = ("max-wait", "median-wait", "purchases", "level-gap")
_TIMES = ("first-add", "max-wait", "median-wait", "level", "level-gap", "on-sale", "bought")


def parse_duration(text):
    """Seconds in "90", "90s", "30m", "1h", "1m30s"; ValueError otherwise."""
    text = text.strip()
    if _NUMBER.fullmatch(text):
        return float(text)
    match = _DURATION.fullmatch(text)
    if not text or not match:
        raise ValueError(f"'{text}' is not a duration (seconds, or with s, m, h: 90s, 30m, 1h, 1m30s)")
    hours, minutes, seconds = (float(part) if part else 0.0 for part in match.groups())
    return hours * 3600 + minutes * 60 + seconds


class _Name:
    """A figure name taken apart: what it measures and its window T, threshold D, level or weapon."""

    def __init__(self, measure, window=None, over=None, level=None, weapon=None):
        self.measure, self.window, self.over, self.level, self.weapon = measure, window, over, level, weapon


def _positive(text, name):
    try:
        seconds = parse_duration(text)
    except ValueError as e:
        raise ValueError(f"figure '{name}': {e}") from None
    if seconds <= 0:
        raise ValueError(f"figure '{name}': '{text}' must be longer than 0")
    return seconds


def _parse(name):
    for measure in _WAITS:
        if name == measure:
            return _Name(measure)
        if name.startswith(measure + "-"):
            return _Name(measure, window=_positive(name[len(measure) + 1:], name))
    if name == "first-add":
        return _Name("first-add")
    match = re.fullmatch(r"waits-over-([^-]+)(?:-([^-]+))?", name)
    if match:
        window = _positive(match.group(2), name) if match.group(2) else None
        return _Name("waits-over", window=window, over=_positive(match.group(1), name))
    match = re.fullmatch(r"level-(\d+)", name)
    if match:
        if int(match.group(1)) >= len(LEVELS):
            raise ValueError(f"figure '{name}': workers have levels 0 to {len(LEVELS) - 1}")
        return _Name("level", level=int(match.group(1)))
    match = re.fullmatch(r"(income|balance)-(.+)", name)
    if match:
        return _Name(match.group(1), window=_positive(match.group(2), name))
    match = re.fullmatch(r"(on-sale|bought)-([A-Za-z][A-Za-z0-9_]*)", name)
    if match:
        return _Name(match.group(1), weapon=match.group(2))
    raise ValueError(f"unknown figure '{name}' (figures: {_SHORT_LIST})")


def check_name(name):
    """ValueError with a one-line reason when name is not a figure."""
    _parse(name)


def window(name):
    """The T a figure looks up to, or None when it takes the whole run."""
    return _parse(name).window


def is_time(name):
    """Whether the figure is a time, so goals on it may be written as durations."""
    return _parse(name).measure in _TIMES


def _end(run, name):
    """The end of the window: T, or the run's end; None when the run stops before T."""
    if name.window is None:
        return run.length
    return name.window if name.window <= run.length else None


def _waits(run, end):
    times = [p["time"] for p in run.purchases if p["time"] <= end]
    marks = [0.0, *times, end]
    return [b - a for a, b in zip(marks, marks[1:])]


def _level_gaps(run, end):
    marks = [0.0]
    highest = highest_level(run.timeline[0])
    for row in run.timeline:
        if row["time_s"] > end:
            break
        if highest_level(row) > highest:
            highest = highest_level(row)
            marks.append(row["time_s"])
    marks.append(end)
    return [b - a for a, b in zip(marks, marks[1:])]


def _first_time(run, holds):
    return next((row["time_s"] for row in run.timeline if holds(row)), None)


def _weapon_index(run, weapon):
    if weapon not in run.weapons:
        raise ValueError(f"the runs have no weapon '{weapon}' (they have {', '.join(run.weapons) or 'none'})")
    return run.weapons.index(weapon)


def figure(run, name):
    """The named figure of a run, or None when the run never got there; ValueError for an unknown
    name or a weapon the run does not have."""
    parsed = _parse(name)
    measure = parsed.measure
    if measure == "first-add":
        return next((p["time"] for p in run.purchases if p["what"] == "Add"), None)
    if measure == "level":
        return _first_time(run, lambda row: row[LEVELS[parsed.level]] > 0)
    if measure in ("on-sale", "bought"):
        index = _weapon_index(run, parsed.weapon)
        looks = "SO" if measure == "on-sale" else "O"
        return _first_time(run, lambda row: index < len(row["weapons"]) and row["weapons"][index] in looks)
    end = _end(run, parsed)
    if end is None:
        return None
    if measure in ("income", "balance"):
        row = next(row for row in run.timeline if row["time_s"] >= end)
        return row["income_per_min" if measure == "income" else "balance"]
    if measure == "purchases":
        return float(sum(1 for p in run.purchases if p["time"] <= end))
    if measure == "level-gap":
        return max(_level_gaps(run, end))
    waits = _waits(run, end)
    if measure == "max-wait":
        return max(waits)
    if measure == "median-wait":
        return statistics.median(waits)
    return float(sum(1 for w in waits if w > parsed.over))
