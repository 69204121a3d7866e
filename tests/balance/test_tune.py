"""The tuner end to end on the real simulator: a seeded tune gives the same trials on one worker, on
three, and on a Dask cluster; its closing reports; and the command lines it must refuse before writing
anything."""
import concurrent.futures
import csv
import logging
import os
import re
import subprocess
import tempfile
import unittest
import warnings

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TUNE = os.path.join(ROOT, "scripts", "balance-tune.py")
SIMULATOR = os.environ.get("RA_SIMULATOR", os.path.join(ROOT, "build-me", "bin", "ragdoll-arena"))
PYTHON = "/usr/bin/python3"
RATIO = "UI/UpgradePanel:UpgradePanel.AddPeopleratio"
FIRST_PRICE = "UI/UpgradePanel:UpgradePanel.AddPeopleNowMoney"
PARAMS = ["--param", f"{RATIO}=1.05..1.6", "--current", "1.35", "--param", f"{FIRST_PRICE}=15..40", "--current", "25"]
GOALS = ["first-add<=12", "purchases-2m>=15", "level-2<=100"]


def tune_command(out, *extra, params=PARAMS, goals=GOALS, simulator=SIMULATOR):
    command = [PYTHON, TUNE, "--simulator", simulator, *params, "--policy", "greedy", "--minutes", "2",
               "--seeds", "1", "--trials", "4", "--batch", "2", "--seed", "5", "--no-reports", "--out", out]
    for goal in goals:
        command += ["--goal", goal]
    return command + list(extra)


def tune(out, *extra, **changes):
    return subprocess.run(tune_command(out, *extra, **changes), capture_output=True, text=True, timeout=120)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class TuneTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.access(SIMULATOR, os.X_OK):
            raise AssertionError(f"no simulator at {SIMULATOR} (set RA_SIMULATOR)")
        cls.folder = tempfile.TemporaryDirectory()
        cls.out = os.path.join(cls.folder.name, "one-job")
        done = tune(cls.out, "--jobs", "1")
        if done.returncode != 0:
            raise AssertionError(f"the tune failed: {done.stderr}")
        cls.trials = read(os.path.join(cls.out, "trials.csv"))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def rows(self):
        with open(os.path.join(self.out, "trials.csv"), newline="") as f:
            return list(csv.DictReader(f))

    def test_same_trials_whatever_the_number_of_jobs(self):
        out = os.path.join(self.folder.name, "three-jobs")
        done = tune(out, "--jobs", "3")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(read(os.path.join(out, "trials.csv")), self.trials)

    def test_trials_are_the_runs_they_name(self):
        rows = self.rows()
        self.assertEqual([r["trial"] for r in rows], ["1", "2", "3", "4"])
        for r in rows:
            self.assertTrue(1.05 <= float(r[RATIO]) <= 1.6)
            self.assertTrue(15 <= int(r[FIRST_PRICE]) <= 40)  # written as integers: searched as integers
            # The penalty is the goals' misses plus the pull toward today's values.
            pull = ((float(r[RATIO]) - 1.35) / 0.55) ** 2 + ((int(r[FIRST_PRICE]) - 25) / 25) ** 2
            misses = sum(float(r[f"{g} miss"]) for g in GOALS)
            self.assertAlmostEqual(float(r["penalty"]), misses + 0.01 * pull, places=5)
        # The --set lines reach the game: a dearer first Add comes later.
        by_price = sorted(rows, key=lambda r: int(r[FIRST_PRICE]))
        self.assertGreater(len({r[FIRST_PRICE] for r in rows}), 1)
        firsts = [float(r["first-add<=12"]) for r in by_price]
        self.assertEqual(firsts, sorted(firsts))
        self.assertLess(firsts[0], firsts[-1])

    def test_best_is_the_lowest_penalty(self):
        rows = self.rows()
        best = min(rows, key=lambda r: (float(r["penalty"]), int(r["trial"])))
        with open(os.path.join(self.out, "best.md")) as f:
            page = f.read()
        self.assertIn(f"Best: trial {best['trial']},", page)
        self.assertIn(f"--set {RATIO}={best[RATIO]} --set {FIRST_PRICE}={best[FIRST_PRICE]}", page)
        for goal in GOALS:
            self.assertIn(f"`{goal}`", page)
        self.assertTrue(os.path.getsize(os.path.join(self.out, "penalty.png")) > 0)

    def test_reports_of_today_and_the_best(self):
        out = os.path.join(self.folder.name, "reports")
        command = [c for c in tune_command(out, "--trials", "2") if c != "--no-reports"]
        done = subprocess.run(command, capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        for folder in ("today-greedy", "best-greedy", "compare-greedy"):
            self.assertTrue(os.path.isfile(os.path.join(out, folder, "report.md")), folder)
        with open(os.path.join(out, "best.md")) as f:
            pictures = re.findall(r"!\[[^\]]*\]\(([^)]+)\)", f.read())
        self.assertTrue(pictures)
        for picture in pictures:
            self.assertTrue(picture.startswith("compare-greedy/"), picture)
            self.assertTrue(os.path.isfile(os.path.join(out, picture)), picture)

    def test_same_trials_on_a_dask_cluster(self):
        from distributed import LocalCluster
        logging.getLogger("distributed").setLevel(logging.ERROR)
        warnings.filterwarnings("ignore", "make_current is deprecated", DeprecationWarning)
        with tempfile.TemporaryDirectory() as space, \
                LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                             dashboard_address=None, local_directory=space) as cluster:
            out = os.path.join(self.folder.name, "dask")
            done = tune(out, "--scheduler", cluster.scheduler_address)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(read(os.path.join(out, "trials.csv")), self.trials)

    def test_refusals(self):
        cases = [
            ("malformed --param", dict(params=["--param", "UpgradePanel.AddPeopleratio=1..2", "--current", "1.35"]),
             "is not <object path>:<Component>.<field>=LO..HI"),
            ("--param LO above HI", dict(params=["--param", f"{RATIO}=1.6..1.05", "--current", "1.35"]),
             "LO is above HI"),
            ("--param range", dict(params=["--param", f"{RATIO}=1.05-1.6", "--current", "1.35"]),
             "the range is written LO..HI"),
            ("a --current short", dict(params=PARAMS[:6]),
             "2 --param but 1 --current"),
            ("field not in the scene", dict(params=["--param", "UI/Nowhere:UpgradePanel.AddPeopleratio=1..2",
                                                    "--current", "1"]), "the scene has no object 'UI/Nowhere'"),
            ("unknown figure", dict(goals=["slowness<=60"]), "unknown figure 'slowness'"),
            ("malformed goal", dict(goals=["max-wait 60"]), "is not <figure><=X"),
            ("goal past the run's end", dict(goals=["income-5m>=100"]), "looks 5 minutes in but a run lasts 2"),
            ("unknown weapon", dict(goals=["bought-Sword<=60"]), "no weapon 'Sword'"),
            ("no simulator", dict(simulator="/nonexistent/ragdoll-arena"), "missing or not executable"),
            ("unreachable scheduler", dict(extra=["--scheduler", "tcp://127.0.0.1:1"]), "cannot reach the scheduler"),
        ]

        def attempt(case):
            name, changes, _ = case
            out = os.path.join(self.folder.name, "refused-" + name.replace(" ", "-"))
            changes = dict(changes)
            return out, tune(out, *changes.pop("extra", []), **changes)

        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            results = list(pool.map(attempt, cases))
        for (name, _, message), (out, done) in zip(cases, results):
            with self.subTest(name):
                self.assertEqual(done.returncode, 2, done.stderr)
                lines = done.stderr.splitlines()
                self.assertEqual(len(lines), 1, done.stderr)
                self.assertTrue(lines[0].startswith("ragdoll-arena simulate tune: "), lines[0])
                self.assertIn(message, lines[0])
                self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
