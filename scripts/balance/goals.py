"""Balance goals (`max-wait-30m<=60`, `purchases-10m>=25`, `level-3=5m..12m`) and how far a run misses them."""
import math
import re

from balance import figures

# Weight of staying near today's values: small, so it only breaks ties between sets that meet the goals
# equally well.
PREFERENCE = 0.01

GOAL_HELP = """\
Goals: <figure><=X, <figure>>=X or <figure>=A..B, e.g. max-wait-30m<=60, purchases-10m>=25,
level-3=5m..12m. Bounds on times may be durations (90s, 5m); a run misses a goal by
|bound - value| / max(|bound|, 1), and a level or weapon it never reaches counts as reached at the run's
end, missing by at least 1 unless the goal only asks it to come late. A trial's penalty is the sum of
each goal's worst miss over its runs, plus 0.01 x the sum over the params of ((value - today) / (HI - LO))^2."""

_GOAL = re.compile(r"\s*([^<>=\s]+)\s*(<=|>=|=)\s*(.*?)\s*")


class Goal:
    """A figure and the range it should fall in; low or high is None for an open side."""

    def __init__(self, text, figure, low, high):
        self.text, self.figure, self.low, self.high = text, figure, low, high

    def __repr__(self):
        return f"Goal({self.text!r})"


def _bound(text, figure, goal):
    try:
        value = figures.parse_duration(text) if figures.is_time(figure) else float(text)
    except ValueError:
        kind = "a duration" if figures.is_time(figure) else "a number"
        raise ValueError(f"goal '{goal}': '{text}' is not {kind}") from None
    if not math.isfinite(value):
        raise ValueError(f"goal '{goal}': '{text}' is not a finite number")
    return value


def parse_goal(text):
    """A Goal from `<figure><=X`, `<figure>>=X` or `<figure>=A..B`; ValueError with a one-line reason."""
    match = _GOAL.fullmatch(text)
    if not match or not match.group(3):
        raise ValueError(f"goal '{text}' is not <figure><=X, <figure>>=X or <figure>=A..B")
    figure, op, bound = match.groups()
    try:
        figures.check_name(figure)
    except ValueError as e:
        raise ValueError(f"goal '{text}': {e}") from None
    if op == "<=":
        return Goal(text.strip(), figure, None, _bound(bound, figure, text))
    if op == ">=":
        return Goal(text.strip(), figure, _bound(bound, figure, text), None)
    if bound.count("..") != 1:
        raise ValueError(f"goal '{text}': a range is written A..B")
    low, high = (_bound(part.strip(), figure, text) for part in bound.split(".."))
    if low > high:
        raise ValueError(f"goal '{text}': the range's low end is above its high end")
    return Goal(text.strip(), figure, low, high)


def _distance(goal, value):
    if goal.low is not None and value < goal.low:
        bound = goal.low
    elif goal.high is not None and value > goal.high:
        bound = goal.high
    else:
        return 0.0
    return abs(bound - value) / max(abs(bound), 1.0)


def miss(goal, value, run_length):
    """0 when the value meets the goal, else its distance from the bound relative to the bound.
    None (never reached) counts as reached at the run's end: that meets a goal which only asks for a
    late time, and otherwise misses by at least 1."""
    if value is not None:
        return _distance(goal, value)
    late = _distance(goal, run_length)
    if late == 0 and goal.high is None and figures.is_time(goal.figure):
        return 0.0
    return max(late, 1.0)


def worst(goal, values, run_length):
    """(miss, value) of the run that misses the goal most; the first such run on a tie."""
    return max(((miss(goal, v, run_length), v) for v in values), key=lambda pair: pair[0])


def penalty(misses, params):
    """The sum of the goals' worst misses plus the pull toward today's values; params are
    (value, today, low, high) tuples."""
    pull = sum(((value - today) / (high - low)) ** 2 for value, today, low, high in params if high > low)
    return sum(misses) + PREFERENCE * pull
