"""Searches scene values for the set that best meets the balance goals, by running the simulator."""
import argparse
import concurrent.futures
import csv
import logging
import math
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from balance import figures, goals, runs

PREFIX = "ragdoll-arena simulate tune: "
POLICIES = ("idle", "greedy", "tapper")
# Shown for every trial in trials.csv (median over its runs), whatever the goals.
SUMMARY = ("purchases", "max-wait", "median-wait", "level-gap")
# Float values are run and recorded with this many significant digits, so the --set lines stay readable
# and a trial's row gives back the exact run.
DIGITS = 5
PROBE_MINUTES = "0.05"

_INTEGER = re.compile(r"[+-]?\d+")


class Refusal(Exception):
    """Bad input: one line, exit status 2."""


class Failure(Exception):
    """A run or report that went wrong: one line, exit status 1."""


class Param:
    """One scene field to search: `<object path>:<Component>.<field>=LO..HI`, and today's value."""

    def __init__(self, line, current):
        equals = line.rfind("=")
        target, bounds = line[:equals], line[equals + 1:]
        path, colon, member = target.rpartition(":")
        component, dot, field = member.partition(".")
        if equals < 0 or not colon or not path or not dot or not component or not field:
            raise Refusal(f"--param '{line}' is not <object path>:<Component>.<field>=LO..HI")
        if bounds.count("..") != 1:
            raise Refusal(f"--param '{line}': the range is written LO..HI")
        low_text, high_text = (part.strip() for part in bounds.split(".."))
        self.integer = bool(_INTEGER.fullmatch(low_text) and _INTEGER.fullmatch(high_text))
        self.low, self.high = (_number(text, f"--param '{line}'", self.integer) for text in (low_text, high_text))
        if self.low > self.high:
            raise Refusal(f"--param '{line}': LO is above HI")
        self.target = target
        self.today_text = current.strip()
        self.today = _number(self.today_text, f"--current '{current}' of {target}",
                             bool(_INTEGER.fullmatch(self.today_text)))

    def suggest(self, trial):
        if self.integer:
            return trial.suggest_int(self.target, self.low, self.high)
        value = float(f"{trial.suggest_float(self.target, self.low, self.high):.{DIGITS}g}")
        return min(max(value, self.low), self.high)

    def text(self, value):
        return str(value) if self.integer else repr(float(value))

    def set_line(self, value):
        return f"{self.target}={self.text(value)}"

    def today_line(self):
        """Today's value as the scene has it, not as a search value would be written."""
        return f"{self.target}={self.today_text}"


def _number(text, what, integer):
    try:
        value = int(text) if integer else float(text)
    except ValueError:
        raise Refusal(f"{what}: '{text}' is not a number") from None
    if not math.isfinite(value):
        raise Refusal(f"{what}: '{text}' is not a finite number")
    return value


def simulate(simulator, policy, seed, minutes, sets, names):
    """One headless run; its figures by name. Top-level and self-contained so a Dask worker can run
    it: the run's folder is a temporary one on the machine that runs it."""
    folder = tempfile.mkdtemp(prefix="ragdoll-tune-")
    try:
        command = [simulator, "simulate", "--child", "--minutes", str(minutes), "--policy", policy,
                   "--seed", str(seed), "--out", folder]
        for line in sets:
            command += ["--set", line]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            said = done.stderr.strip().splitlines()
            last = said[-1].removeprefix("ragdoll-arena simulate: ") if said else f"exit status {done.returncode}"
            raise RuntimeError(f"{policy} seed {seed}: {last}")
        run = runs.load_run(folder)
        return {name: figures.figure(run, name) for name in names}
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class LocalPool:
    """The runs as processes on this machine, `jobs` at a time."""

    def __init__(self, jobs):
        self.executor = concurrent.futures.ThreadPoolExecutor(max_workers=jobs)

    def map(self, calls, on_run):
        """The results in the order of the calls; on_run() after each run, whichever ends first."""
        futures = [self.executor.submit(simulate, *call) for call in calls]
        for _ in concurrent.futures.as_completed(futures):
            on_run()
        return [f.result() for f in futures]

    def close(self):
        self.executor.shutdown()


class DaskPool:
    """The runs on a Dask cluster; every worker has the simulator at the same path."""

    def __init__(self, address):
        # Dask logs a failed connection at length; the one-line refusal says it all.
        for name in ("distributed", "tornado"):
            logging.getLogger(name).setLevel(logging.CRITICAL)
        import cloudpickle
        import distributed
        import balance
        # By value, so the workers need the simulator but not this folder of scripts.
        for module in (balance, sys.modules[__name__]):
            cloudpickle.register_pickle_by_value(module)
        try:
            self.client = distributed.Client(address, timeout=5)
        except (OSError, ValueError) as e:
            said = str(e).splitlines()[0] if str(e) else type(e).__name__
            raise Refusal(f"cannot reach the scheduler at {address}: {said}") from None

    def map(self, calls, on_run):
        import distributed
        futures = [self.client.submit(simulate, *call, pure=False) for call in calls]
        try:
            for _ in distributed.as_completed(futures):
                on_run()
            return self.client.gather(futures)
        except (OSError, distributed.KilledWorker) as e:
            raise Failure(f"the cluster lost a run: {type(e).__name__}: {e}") from None

    def close(self):
        self.client.close()


class Progress:
    """Trials done, the best penalty and the time left: one line on a terminal, redrawn as each run
    ends; otherwise a line a batch."""

    def __init__(self, trials, runs_total, stream=sys.stderr):
        self.trials, self.runs_total, self.stream = trials, runs_total, stream
        self.start, self.live = time.monotonic(), stream.isatty()
        self.done, self.runs, self.best = 0, 0, None

    def line(self):
        left = (time.monotonic() - self.start) / self.runs * (self.runs_total - self.runs) if self.runs else 0
        best = "" if self.best is None else f", best penalty {self.best:.4f}"
        return f"tune: {self.done}/{self.trials} trials{best}, about {_clock(left)} left"

    def run_done(self):
        self.runs += 1
        if self.live:
            self.stream.write("\r" + self.line() + "\x1b[K")
            self.stream.flush()

    def batch_done(self, done, best):
        self.done, self.best = done, best
        if self.live:
            self.stream.write("\r" + self.line() + "\x1b[K" + ("\n" if done == self.trials else ""))
        else:
            self.stream.write(self.line() + "\n")
        self.stream.flush()


def _clock(seconds):
    seconds = int(round(seconds))
    return f"{seconds // 3600}h{seconds // 60 % 60:02d}m" if seconds >= 3600 else f"{seconds // 60}m{seconds % 60:02d}s"


def _figure_text(value):
    return "" if value is None else f"{value:.6g}"


class Evaluation:
    """A set of values run over every policy and seed: each goal's worst miss and figure, the summary
    figures and the penalty."""

    def __init__(self, values, params, goal_list, results, run_length):
        """values: one per param; results: the figures of each run."""
        self.values = values
        self.worst = [goals.worst(g, [r[g.figure] for r in results], run_length) for g in goal_list]
        self.summary = [statistics.median(r[name] for r in results) for name in SUMMARY]
        self.penalty = goals.penalty([m for m, _ in self.worst],
                                     [(v, p.today, p.low, p.high) for v, p in zip(values, params)])


class Tune:
    def __init__(self, args, params, goal_list, pool):
        self.args, self.params, self.goals, self.pool = args, params, goal_list, pool
        self.names = sorted({g.figure for g in goal_list} | set(SUMMARY))
        self.run_length = args.minutes * 60
        self.seeds = range(1, args.seeds + 1)

    def calls(self, sets):
        return [(self.args.simulator, policy, seed, self.args.minutes, sets, self.names)
                for policy in self.args.policy for seed in self.seeds]

    def evaluate_all(self, value_lists, set_lists, on_run):
        """Every set's runs in one go over the pool, so a batch keeps all the workers busy."""
        calls = [self.calls(sets) for sets in set_lists]
        try:
            results = self.pool.map([call for group in calls for call in group], on_run)
        except (RuntimeError, runs.ReportError) as e:
            raise Failure(f"a run failed: {e}") from None
        per = len(calls[0])
        return [Evaluation(values, self.params, self.goals, results[i * per:(i + 1) * per], self.run_length)
                for i, values in enumerate(value_lists)]

    def header(self):
        columns = ["trial"] + [p.target for p in self.params]
        for g in self.goals:
            columns += [g.text, f"{g.text} miss"]
        return columns + [f"{name} (median)" for name in SUMMARY] + ["penalty"]

    def row(self, number, e):
        cells = [str(number)] + [p.text(v) for p, v in zip(self.params, e.values)]
        for miss, value in e.worst:
            cells += [_figure_text(value), f"{miss:.6f}"]
        return cells + [_figure_text(v) for v in e.summary] + [f"{e.penalty:.6f}"]

    def search(self, out):
        """The trials, batch by batch; (trial evaluations, today's evaluation)."""
        import optuna
        optuna.logging.set_verbosity(optuna.logging.WARNING)
        study = optuna.create_study(direction="minimize", sampler=optuna.samplers.TPESampler(seed=self.args.seed))
        today = None
        trials = []
        runs_a_set = len(self.args.policy) * len(self.seeds)
        progress = Progress(self.args.trials, (self.args.trials + 1) * runs_a_set)
        with open(os.path.join(out, "trials.csv"), "w", newline="") as f:
            table = csv.writer(f, lineterminator="\n")
            table.writerow(self.header())
            while len(trials) < self.args.trials:
                asked = [study.ask() for _ in range(min(self.args.batch, self.args.trials - len(trials)))]
                value_lists = [[p.suggest(t) for p in self.params] for t in asked]
                set_lists = [[p.set_line(v) for p, v in zip(self.params, values)] for values in value_lists]
                if today is None:  # today's runs ride along with the first batch
                    value_lists.append([p.today for p in self.params])
                    set_lists.append([p.today_line() for p in self.params])
                evaluations = self.evaluate_all(value_lists, set_lists, progress.run_done)
                if today is None:
                    today = evaluations.pop()
                for trial, e in zip(asked, evaluations):
                    study.tell(trial, e.penalty)
                    trials.append(e)
                    table.writerow(self.row(len(trials), e))
                f.flush()
                progress.batch_done(len(trials), min(e.penalty for e in trials))
        return trials, today


def _draw_penalty(path, trials, today):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import matplotlib.ticker
    numbers = range(1, len(trials) + 1)
    penalties = [e.penalty for e in trials]
    best = [min(penalties[:i]) for i in numbers]
    fig, ax = plt.subplots(figsize=(9, 4.5))
    ax.plot(numbers, penalties, "o", color="#9aa5b1", markersize=4, label="trial")
    ax.step(numbers, best, where="post", color="#eb5757", label="best so far")
    ax.axhline(today.penalty, color="#2f80ed", linestyle="--", linewidth=1, label="today's values")
    ax.set_xlabel("trial")
    ax.xaxis.set_major_locator(matplotlib.ticker.MaxNLocator(integer=True))
    ax.set_ylabel("penalty")
    ax.set_title("Penalty over the trials")
    ax.grid(True, alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def _goal_value(goal, value):
    if value is None:
        return "never"
    return f"{value:.1f} s" if figures.is_time(goal.figure) else f"{value:.6g}"


def _verdict(miss):
    return "met" if miss == 0 else f"missed by {miss:.3f}"


def _report_pictures(out, policy):
    """The pictures of compare-POLICY/report.md, as paths from the tune's folder."""
    folder = f"compare-{policy}"
    try:
        with open(os.path.join(out, folder, "report.md")) as f:
            page = f.read()
    except OSError as e:
        raise Failure(f"the comparison of {policy} wrote no page: {e.strerror}") from None
    found = re.findall(r"!\[[^\]]*\]\(([^)\s]+)\)|<img[^>]*\bsrc=\"([^\"]+)\"", page)
    return [f"{folder}/{a or b}" for a, b in found]


def _write_best(args, tune, trials, today, number, pictures):
    best = trials[number - 1]
    sets = " ".join(f"--set {shlex.quote(p.set_line(v))}" for p, v in zip(tune.params, best.values))
    lines = ["# Tune", "",
             f"{len(trials)} trials of {', '.join(args.policy)} × seeds 1..{args.seeds}, {args.minutes:g} "
             f"simulated minutes a run, searched with seed {args.seed} in batches of {args.batch}.", "",
             f"Best: trial {number}, penalty {best.penalty:.4f} (today's values: {today.penalty:.4f}).", "",
             "```", sets, "```", "",
             "| value | today | best | range |", "| --- | ---: | ---: | --- |"]
    for p, v in zip(tune.params, best.values):
        lines.append(f"| {p.target} | {p.today_text} | {p.text(v)} | {p.text(p.low)}..{p.text(p.high)} |")
    lines += ["", "Each goal's worst run:", "", "| goal | today | best | |", "| --- | ---: | ---: | --- |"]
    for g, (_, today_value), (miss, value) in zip(tune.goals, today.worst, best.worst):
        lines.append(f"| `{g.text}` | {_goal_value(g, today_value)} | {_goal_value(g, value)} | {_verdict(miss)} |")
    missed = [(g, miss) for g, (miss, _) in zip(tune.goals, best.worst) if miss > 0]
    lines.append("")
    if missed:
        lines.append("No trial meets every goal. The best one gives way on: " +
                     ", ".join(f"`{g.text}` (missed by {miss:.3f})" for g, miss in missed) + ".")
    else:
        lines.append("The best trial meets every goal.")
    if today.penalty <= best.penalty:
        lines.append("Today's values score no worse than any trial: keep them, or search other ranges or fields.")
    for policy in args.policy:
        if policy in pictures:
            lines += ["", f"## {policy}: today against the best",
                      "", f"[The comparison](compare-{policy}/report.md), from today-{policy}/ and best-{policy}/.", ""]
            lines += [f"![{os.path.basename(p)}]({p})" for p in pictures[policy]]
    with open(os.path.join(args.out, "best.md"), "w") as f:
        f.write("\n".join(lines) + "\n")


def _reports(args, tune, best):
    """Full reports of today's values and the best ones for each policy, and their comparison."""
    pictures = {}
    for policy in args.policy:
        for label in ("today", "best", "compare"):  # a folder from an earlier tune may hold more seeds
            shutil.rmtree(os.path.join(args.out, f"{label}-{policy}"), ignore_errors=True)
        best_lines = [p.set_line(v) for p, v in zip(tune.params, best.values)]
        for label, sets in (("today", [p.today_line() for p in tune.params]), ("best", best_lines)):
            command = [args.simulator, "simulate", "--runs", str(args.seeds), "--seed", "1", "--policy", policy,
                       "--minutes", str(args.minutes), "--out", os.path.join(args.out, f"{label}-{policy}")]
            for line in sets:
                command += ["--set", line]
            if subprocess.run(command, stdout=subprocess.DEVNULL).returncode != 0:
                raise Failure(f"the {label} report of {policy} failed")
        folders = [os.path.join(args.out, f"{label}-{policy}") for label in ("today", "best")]
        command = [args.simulator, "simulate", "--compare", *folders,
                   "--out", os.path.join(args.out, f"compare-{policy}")]
        if subprocess.run(command, stdout=subprocess.DEVNULL).returncode != 0:
            raise Failure(f"the comparison of {policy} failed")
        pictures[policy] = _report_pictures(args.out, policy)
    return pictures


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        raise Refusal(message)


def _parser():
    parser = _Parser(
        prog="balance-tune.py", formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Searches scene values for the set that best meets balance goals (Optuna TPE, seeded), "
                    "running the simulator on this machine or on a Dask cluster.",
        epilog=goals.GOAL_HELP + "\n\n" + figures.VOCABULARY + "\n\nA trial runs every --policy with seeds "
               "1..K. Output: trials.csv, penalty.png and best.md in --out.")
    parser.add_argument("--simulator", required=True, help="the ragdoll-arena executable")
    parser.add_argument("--param", action="append", required=True, metavar="PATH:COMPONENT.FIELD=LO..HI",
                        help="<object path>:<Component>.<field>=LO..HI (integers when both are written as integers)")
    parser.add_argument("--current", action="append", required=True, metavar="V",
                        help="today's value of each --param, in the same order")
    parser.add_argument("--goal", action="append", required=True, metavar="G", help="a goal, see below")
    parser.add_argument("--policy", action="append", required=True, choices=POLICIES)
    parser.add_argument("--minutes", type=float, required=True, help="simulated minutes a run")
    parser.add_argument("--seeds", type=int, required=True, metavar="K", help="runs per policy, seeds 1..K")
    parser.add_argument("--trials", type=int, required=True, metavar="N", help="trials in all")
    parser.add_argument("--seed", type=int, required=True, metavar="S", help="the search's seed")
    parser.add_argument("--scheduler", metavar="tcp://HOST:PORT", help="run on this Dask scheduler's workers")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="parallel runs without --scheduler")
    parser.add_argument("--batch", type=int, default=8, help="trials asked at once; with --seed fixes the trials")
    parser.add_argument("--no-reports", action="store_true", help="skip the reports of today's and the best values")
    parser.add_argument("--out", required=True, metavar="DIR")
    return parser


def _check(args):
    """Params and goals from the command line; Refusal for anything wrong before a run starts."""
    if len(args.param) != len(args.current):
        raise Refusal(f"{len(args.param)} --param but {len(args.current)} --current: give one value each")
    params = [Param(line, current) for line, current in zip(args.param, args.current)]
    if len({p.target for p in params}) != len(params):
        raise Refusal("a --param field is given twice")
    counts = (("--seeds", args.seeds), ("--trials", args.trials), ("--batch", args.batch), ("--jobs", args.jobs))
    for what, value in counts:
        if value < 1:
            raise Refusal(f"{what} must be at least 1")
    if not math.isfinite(args.minutes) or args.minutes <= 0:
        raise Refusal("--minutes must be a positive number")
    goal_list = []
    for text in args.goal:
        try:
            goal = goals.parse_goal(text)
        except ValueError as e:
            raise Refusal(str(e)) from None
        end = figures.window(goal.figure)
        if end is not None and end > args.minutes * 60:
            raise Refusal(f"goal '{goal.text}' looks {end / 60:g} minutes in but a run lasts {args.minutes:g}")
        goal_list.append(goal)
    if not (os.path.isfile(args.simulator) and os.access(args.simulator, os.X_OK)):
        raise Refusal(f"the simulator {args.simulator} is missing or not executable")
    return params, goal_list


def _probe(args, params, goal_list):
    """A few simulated seconds with today's values: the simulator starts, the --set targets exist and
    the goals' weapons are the game's."""
    try:
        simulate(args.simulator, args.policy[0], 1, PROBE_MINUTES, [p.today_line() for p in params],
                 sorted({g.figure for g in goal_list}))
    except (RuntimeError, runs.ReportError) as e:
        raise Refusal(f"a test run of today's values failed: {e}") from None
    except ValueError as e:
        raise Refusal(str(e)) from None


def main(argv):
    try:
        args = _parser().parse_args(argv)
        params, goal_list = _check(args)
        pool = DaskPool(args.scheduler) if args.scheduler else LocalPool(args.jobs)
    except Refusal as e:
        print(PREFIX + str(e), file=sys.stderr)
        return 2
    try:
        _probe(args, params, goal_list)
        os.makedirs(args.out, exist_ok=True)
        tune = Tune(args, params, goal_list, pool)
        trials, today = tune.search(args.out)
        _draw_penalty(os.path.join(args.out, "penalty.png"), trials, today)
        number = min(range(1, len(trials) + 1), key=lambda n: (trials[n - 1].penalty, n))
        _write_best(args, tune, trials, today, number, {})
        if not args.no_reports:
            _write_best(args, tune, trials, today, number, _reports(args, tune, trials[number - 1]))
    except Refusal as e:
        print(PREFIX + str(e), file=sys.stderr)
        return 2
    except (Failure, OSError) as e:
        print(PREFIX + str(e), file=sys.stderr)
        return 1
    finally:
        pool.close()
    print(f"tune: best of {len(trials)} trials in {os.path.join(args.out, 'best.md')}", file=sys.stderr)
    return 0
