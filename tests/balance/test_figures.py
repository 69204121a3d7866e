"""The figures goals are written in, on a small hand-made run: 25 seconds, seven purchases (three of
them in one second), worker levels 1 and 2, the Axe bought and the Knife only put on sale."""
import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))

from balance import figures, runs  # noqa: E402

RUN = os.path.join(ROOT, "tests", "balance", "fixtures", "tune-run")


class FiguresTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.recorded = runs.load_run(RUN)

    def test_each_figure(self):
        # Purchases at 2.5, 4.5, 9.25, 9.5, 9.75, 13.5 and 17.5 s; the run ends at 25 s. Waits over the
        # whole run: 2.5, 2, 4.75, 0.25, 0.25, 3.75, 4 and the open 7.5 to the end.
        cases = [
            ("first-add", 2.5),
            ("max-wait", 7.5),  # the open wait at the end is the longest
            ("max-wait-12", 4.75),  # up to 12 s the open wait is only 2.25
            ("median-wait", 3.125),
            ("waits-over-4", 2),  # 4.75 and 7.5; the wait of exactly 4 is not over
            ("waits-over-4s-12s", 1),
            ("waits-over-3-25s", 4),
            ("purchases", 7),
            ("purchases-9.5", 4),  # inclusive: the purchase at 9.5 counts
            ("purchases-9.4", 3),
            ("level-0", 1),
            ("level-1", 5),
            ("level-2", 14),
            ("level-gap", 11),  # 0 → 5 → 14, then the open gap to 25
            ("level-gap-12", 7),
            ("income-10", 3600),
            ("income-9.5", 3600),  # the row at or after T
            ("income-25s", 8640),
            ("balance-20", 1044),
            ("on-sale-Axe", 5),
            ("bought-Axe", 18),
            ("on-sale-Knife", 14),
            ("bought-BaseballBit", 1),  # owned from the start
        ]
        for name, expected in cases:
            with self.subTest(name):
                self.assertAlmostEqual(figures.figure(self.recorded, name), expected)

    def test_never_reached(self):
        for name in ["level-3", "level-7", "bought-Knife", "max-wait-26", "income-1m", "purchases-30s"]:
            with self.subTest(name):
                self.assertIsNone(figures.figure(self.recorded, name))

    def test_no_purchase_at_all(self):
        run = runs.load_run(RUN)
        run.purchases = []
        self.assertEqual(figures.figure(run, "max-wait"), 25)
        self.assertEqual(figures.figure(run, "median-wait-10"), 10)
        self.assertEqual(figures.figure(run, "purchases"), 0)
        self.assertIsNone(figures.figure(run, "first-add"))

    def test_unknown_names_refused(self):
        for name in ["", "max-wait-", "max-wait-soon", "max-wait-0", "median", "waits-over", "waits-over-1m-",
                     "level-8", "level-x", "income", "balance-", "on-sale-", "bought-3Axe", "first-add-1m"]:
            with self.subTest(name=name), self.assertRaises(ValueError) as caught:
                figures.check_name(name)
            self.assertNotIn("\n", str(caught.exception))

    def test_weapon_the_run_lacks(self):
        figures.check_name("bought-Sword")  # the name is well formed; only a run knows its weapons
        with self.assertRaisesRegex(ValueError, "no weapon 'Sword'.*BaseballBit, Axe, Knife"):
            figures.figure(self.recorded, "bought-Sword")

    def test_windows_and_kinds(self):
        self.assertEqual(figures.window("waits-over-60s-30m"), 1800)
        self.assertIsNone(figures.window("waits-over-60s"))
        self.assertIsNone(figures.window("level-3"))
        self.assertTrue(figures.is_time("level-gap-5m"))
        self.assertFalse(figures.is_time("purchases-5m"))
        self.assertFalse(figures.is_time("income-5m"))

    def test_durations(self):
        for text, seconds in [("90", 90), ("90s", 90), ("1.5", 1.5), ("30m", 1800), ("1h", 3600),
                              ("1m30s", 90), ("1h2m3s", 3723), ("0.5m", 30), (" 2m ", 120)]:
            with self.subTest(text):
                self.assertEqual(figures.parse_duration(text), seconds)
        for text in ["", "m", "-5", "5 m", "30x", "1s1m", "1e3", "5m30"]:
            with self.subTest(text), self.assertRaises(ValueError):
                figures.parse_duration(text)


class LoadRunTest(unittest.TestCase):
    def test_reads_the_fixture(self):
        run = runs.load_run(RUN)
        self.assertEqual(run.weapons, ["BaseballBit", "Axe", "Knife"])
        self.assertEqual(run.length, 25)
        self.assertEqual(run.timeline[13]["weapons"], "OSS")
        self.assertEqual(run.purchases[2], {"frame": 555, "time": 9.25, "what": "Add", "price": 33,
                                            "before": 195, "after": 162})
        self.assertEqual(run.milestones[-1], {"milestone": "Axe bought", "time": 18, "balance": 756})

    def test_broken_folders(self):
        cases = [
            ("timeline.csv", None, "cannot read .*timeline.csv"),
            ("timeline.csv", b"\xff\xfe", "timeline.csv is not text"),
            ("purchases.csv", "frame,time_s,what\n", "purchases.csv has no column price"),
            ("timeline.csv", "# weapons: A\n", "timeline.csv is empty"),
            ("milestones.csv", "milestone,time_s,balance\nfirst Add,soon,3\n", "line 2: time_s is 'soon'"),
            ("purchases.csv", "frame,time_s,what,price,balance_before,balance_after\n1,2,Add,3\n", "line 2: 4 cells"),
        ]
        for name, text, message in cases:
            with self.subTest(name=name, message=message), tempfile.TemporaryDirectory() as folder:
                for f in os.listdir(RUN):
                    shutil.copy(os.path.join(RUN, f), folder)
                os.remove(os.path.join(folder, name))
                if text is not None:
                    with open(os.path.join(folder, name), "wb") as f:
                        f.write(text if isinstance(text, bytes) else text.encode())
                with self.assertRaisesRegex(runs.ReportError, message):
                    runs.load_run(folder)

    def test_report_folder_with_runs(self):
        with tempfile.TemporaryDirectory() as folder:
            for seed in ("seed-2", "seed-1"):
                shutil.copytree(RUN, os.path.join(folder, "runs", seed))
            self.assertEqual([os.path.basename(r.folder) for r in runs.load_report(folder)], ["seed-1", "seed-2"])
            self.assertEqual(len(runs.load_report(RUN)), 1)
            os.makedirs(os.path.join(folder, "empty", "runs"))
            with self.assertRaisesRegex(runs.ReportError, "holds no runs"):
                runs.load_report(os.path.join(folder, "empty"))


if __name__ == "__main__":
    unittest.main()
