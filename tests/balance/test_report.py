"""The balance report, run as the simulate subcommand runs it: pictures and opening figures of a small
hand-made run and of two runs, the comparison of two reports, and the folders it must refuse."""
import concurrent.futures
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "balance-report.py")
FIXTURES = os.path.join(ROOT, "tests", "balance", "fixtures")
PYTHON = "/usr/bin/python3"
PICTURES = ["money.png", "workers.png", "waits.png", "prices.png"]
COMPARE_PICTURES = ["compare-money.png", "compare-workers.png", "compare-waits.png"]


def run_report(*args):
    return subprocess.run([PYTHON, SCRIPT, *args], capture_output=True, text=True, timeout=120)


def table_rows(markdown):
    """First cell -> the other cells, of every markdown table row."""
    rows = {}
    for line in markdown.splitlines():
        if line.startswith("| ") and not line.startswith("| ---"):
            cells = [c.strip() for c in line.strip("|").split("|")]
            rows.setdefault(cells[0], cells[1:])
    return rows


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, names in os.walk(folder) for f in names)


def snapshot(path):
    """What is at path, to tell whether anything was written there."""
    if os.path.isdir(path):
        return "folder", files_under(path)
    if os.path.isfile(path):
        with open(path, "rb") as f:
            return "file", f.read()
    return "nothing"


class ReportTest(unittest.TestCase):
    """report-run: purchases every 10 to 150 s for ten minutes, levels 1 and 2, the Axe bought and the
    Knife only on sale; report-run-slow: the same game played later and with a longer stall."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="balance-report-")
        self.addCleanup(shutil.rmtree, self.tmp)

    def copy(self, fixture, *where):
        target = os.path.join(self.tmp, *where)
        shutil.copytree(os.path.join(FIXTURES, fixture), target)
        return target

    def two_runs(self):
        self.copy("report-run", "two", "runs", "seed-1")
        self.copy("report-run-slow", "two", "runs", "seed-2")
        return os.path.join(self.tmp, "two")

    def report_page(self, folder, *args):
        result = run_report("--out", folder, *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        for picture in PICTURES:
            with open(os.path.join(folder, picture), "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n", picture)
        with open(os.path.join(folder, "report.md")) as f:
            return f.read()

    def test_one_run_opens_with_its_figures(self):
        page = self.report_page(self.copy("report-run", "one"))
        rows = table_rows(page)
        expected = {
            "longest wait, whole run": ["2:30"],  # 4:10 to 6:40
            "longest wait, first 30 min": ["—"],  # the run stops at 10:00
            "waits over 60 s": ["4"],
            "median wait": ["22 s"],
            "purchases by 1 min": ["4"],
            "purchases by 5 min": ["10"],
            "purchases by 30 min": ["—"],
            "worker level 2": ["4:00"],
            "worker level 3": ["—"],
            "Axe bought": ["2:55"],
            "Knife on sale": ["4:00"],
            "Knife bought": ["—"],
            "income per minute at 10 min": ["2,400"],
            "income per minute at 30 min": ["—"],
        }
        for label, cells in expected.items():
            self.assertEqual(rows.get(label), cells, label)
        # Owned from the first second: no row.
        self.assertNotIn("BaseballBit bought", rows)
        self.assertLess(page.index("| longest wait"), page.index("money.png"))
        for picture in PICTURES:
            self.assertIn(f'src="{picture}"', page)
        self.assertIn("<td>Axe bought</td><td>2:55</td>", page)

    def test_two_runs_give_the_median_and_the_spread(self):
        rows = table_rows(self.report_page(self.two_runs()))
        self.assertEqual(rows["figure"], ["median of 2 runs", "spread (min–max)"])
        self.assertEqual(rows["longest wait, whole run"], ["2:45", "2:30–3:00"])
        self.assertEqual(rows["purchases by 5 min"], ["9", "8–10"])
        self.assertEqual(rows["waits over 60 s"], ["4", "4"])
        self.assertEqual(rows["worker level 2"], ["4:45", "4:00–5:30"])

    def test_log_time_changes_the_pictures(self):
        linear, log = self.copy("report-run", "linear"), self.copy("report-run", "log")
        self.report_page(linear)
        self.report_page(log, "--log-time")
        for picture in PICTURES:
            with open(os.path.join(linear, picture), "rb") as a, open(os.path.join(log, picture), "rb") as b:
                self.assertNotEqual(a.read(), b.read(), picture)

    def compare_page(self, a, b, *args):
        out = os.path.join(self.tmp, "compare")
        result = run_report("--compare", a, b, "--out", out, *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(out)), sorted(COMPARE_PICTURES + ["report.md"]))
        with open(os.path.join(out, "report.md")) as f:
            return f.read()

    def test_compare_shows_the_changes(self):
        fast, slow = self.copy("report-run", "before", "idle"), self.copy("report-run-slow", "after", "idle")
        page = self.compare_page(fast, slow)
        rows = table_rows(page)
        self.assertEqual(rows["figure"], ["before/idle", "after/idle", "change"])
        expected = {
            "longest wait, whole run": ["2:30", "3:00", "+30 s"],
            "median wait": ["22 s", "30 s", "+8 s"],
            "worker level 2": ["4:00", "5:30", "+1:30"],
            "purchases by 5 min": ["10", "8", "−2"],
            "purchases by 1 min": ["4", "4", "0"],
            "income per minute at 10 min": ["2,400", "1,080", "−1,320 (−55%)"],
            "Knife bought": ["—", "—", "—"],
        }
        for label, cells in expected.items():
            self.assertEqual(rows[label], cells, label)
        self.assertEqual(rows["Earning 3"], ["8:50", "—", "—"])
        for picture in COMPARE_PICTURES:
            self.assertIn(f"({picture})", page)

    def test_compare_with_several_runs_shows_their_spread(self):
        rows = table_rows(self.compare_page(self.two_runs(), self.copy("report-run", "one"), "--log-time"))
        self.assertEqual(rows["longest wait, whole run"], ["2:45 (2:30–3:00)", "2:30", "−15 s"])
        self.assertEqual(rows["purchases by 5 min"], ["9 (8–10)", "10", "+1"])


def damage(tmp, name):
    """A report folder broken in one way; returns its path."""
    folder = os.path.join(tmp, name)
    if name == "missing folder":
        return folder
    if name == "a file for the folder":
        with open(folder, "w") as f:
            f.write("time_s\n")
        return folder
    if name == "runs/ holds no runs":
        os.makedirs(os.path.join(folder, "runs"))
        with open(os.path.join(folder, "runs", "notes.txt"), "w") as f:
            f.write("not a run\n")
        return folder
    shutil.copytree(os.path.join(FIXTURES, "report-run"), folder)
    timeline = os.path.join(folder, "timeline.csv")
    with open(timeline) as f:
        text = f.read()
    lines = text.splitlines(keepends=True)
    if name == "a file for runs/":
        with open(os.path.join(folder, "runs"), "w") as f:
            f.write("seed-1\n")
        os.remove(timeline)
    elif name == "no timeline.csv":
        os.remove(timeline)
    elif name == "no purchases.csv":
        os.remove(os.path.join(folder, "purchases.csv"))
    elif name == "empty timeline.csv":
        open(timeline, "w").close()
    elif name == "timeline.csv with no rows":
        with open(timeline, "w") as f:
            f.write("".join(lines[:2]))
    elif name == "timeline.csv cut off mid-row":
        with open(timeline, "w") as f:
            f.write("".join(lines[:300]) + lines[300][:12])
    elif name == "timeline.csv without prices":
        with open(timeline, "w") as f:
            f.write("".join(line.replace("price_add", "price_plus") for line in lines))
    elif name == "non-numeric balance":
        with open(timeline, "w") as f:
            f.write("".join(lines[:100]) + lines[100].replace(",", ",x", 1) + "".join(lines[101:]))
    elif name == "non-numeric milestone time":
        with open(os.path.join(folder, "milestones.csv"), "a") as f:
            f.write("worker level 3,soon,0.00\n")
    elif name == "timeline.csv not text":
        with open(timeline, "wb") as f:
            f.write(b"\xff\xfe\x00\x81" * 64)
    elif name == "a folder for timeline.csv":
        os.remove(timeline)
        os.makedirs(timeline)
    elif name == "unreadable timeline.csv":
        os.chmod(timeline, 0)
    return folder


BAD_FOLDERS = ["missing folder", "a file for the folder", "runs/ holds no runs", "a file for runs/", "no timeline.csv",
               "no purchases.csv", "empty timeline.csv", "timeline.csv with no rows", "timeline.csv cut off mid-row",
               "timeline.csv without prices", "non-numeric balance", "non-numeric milestone time",
               "timeline.csv not text", "a folder for timeline.csv", "unreadable timeline.csv"]


class BadFolderTest(unittest.TestCase):
    """Every folder the report cannot read: one line on stderr, status 2, nothing written; in both
    places it can be named (the report's own folder, either side of a comparison)."""

    def test_bad_folders_are_refused_in_one_line(self):
        tmp = tempfile.mkdtemp(prefix="balance-report-")
        self.addCleanup(shutil.rmtree, tmp)
        good = shutil.copytree(os.path.join(FIXTURES, "report-run"), os.path.join(tmp, "good"))
        cases = []
        for name in BAD_FOLDERS:
            if name == "unreadable timeline.csv" and os.geteuid() == 0:
                continue  # root reads it anyway
            folder = damage(tmp, name)
            cases += [(name, "--out", ["--out", folder], folder),
                      (name, "first of --compare", ["--compare", folder, good, "--out", os.path.join(tmp, "out-a")],
                       os.path.join(tmp, "out-a")),
                      (name, "second of --compare", ["--compare", good, folder, "--out", os.path.join(tmp, "out-b")],
                       os.path.join(tmp, "out-b"))]
        out_file = os.path.join(tmp, "out-file")
        with open(out_file, "w") as f:
            f.write("a file\n")
        cases += [("good", "--compare into a file", ["--compare", good, good, "--out", out_file], out_file),
                  ("good", "--compare under a file", ["--compare", good, good, "--out", f"{out_file}/sub"], out_file)]
        before = [snapshot(out) for *_, out in cases]
        # Eight at a time: the machine is shared.
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            results = list(pool.map(lambda case: run_report(*case[2]), cases))
        for (name, where, _, out), result, was in zip(cases, results, before):
            with self.subTest(folder=name, given=where):
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, "")
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith("balance-report: "), lines[0])
                self.assertEqual(snapshot(out), was)
        self.assertEqual(files_under(good), files_under(os.path.join(FIXTURES, "report-run")))

if __name__ == "__main__":
    unittest.main()
