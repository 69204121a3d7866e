"""Goal lines, how far a figure misses one, and the penalty a tune minimises."""
import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))

from balance import goals  # noqa: E402

LENGTH = 1800  # a 30-minute run


class ParseTest(unittest.TestCase):
    def test_good_lines(self):
        cases = [
            ("max-wait-30m<=60", "max-wait-30m", None, 60),
            ("max-wait<=1m", "max-wait", None, 60),  # a time's bound may be a duration
            ("purchases-10m>=25", "purchases-10m", 25, None),
            ("level-3=5m..12m", "level-3", 300, 720),
            (" income-5m >= 1.5e3 ", "income-5m", 1500, None),
            ("balance-1m=-10..10", "balance-1m", -10, 10),
            ("waits-over-60s-30m<=2", "waits-over-60s-30m", None, 2),
            ("bought-Axe=90..90", "bought-Axe", 90, 90),
        ]
        for text, figure, low, high in cases:
            with self.subTest(text):
                goal = goals.parse_goal(text)
                self.assertEqual((goal.figure, goal.low, goal.high), (figure, low, high))

    def test_bad_lines(self):
        cases = [
            ("max-wait", "is not <figure>"),
            ("max-wait<=", "is not <figure>"),
            ("<=60", "is not <figure>"),
            ("max-wait<60", "is not <figure>"),
            ("slowness<=60", "unknown figure 'slowness'"),
            ("level-9<=60", "levels 0 to 7"),
            ("purchases>=5m", "'5m' is not a number"),  # a count is no duration
            ("max-wait<=soon", "'soon' is not a duration"),
            ("income-1m>=inf", "not a finite number"),
            ("level-3=5m", "a range is written A..B"),
            ("level-3=12m..5m", "low end is above its high end"),
            ("level-3=1..2..3", "a range is written A..B"),
        ]
        for text, message in cases:
            with self.subTest(text), self.assertRaisesRegex(ValueError, message) as caught:
                goals.parse_goal(text)
            self.assertNotIn("\n", str(caught.exception))


class MissTest(unittest.TestCase):
    def test_met_is_zero(self):
        for text, value in [("max-wait<=60", 60), ("max-wait<=60", 0), ("purchases>=25", 25),
                            ("level-3=5m..12m", 300), ("level-3=5m..12m", 720), ("level-3=5m..12m", 500)]:
            with self.subTest(text=text, value=value):
                self.assertEqual(goals.miss(goals.parse_goal(text), value, LENGTH), 0)

    def test_grows_with_the_distance(self):
        goal = goals.parse_goal("level-3=5m..12m")
        self.assertAlmostEqual(goals.miss(goal, 270, LENGTH), 0.1)  # 30 s early on a 300 s bound
        self.assertAlmostEqual(goals.miss(goal, 792, LENGTH), 0.1)  # 72 s late on 720 s
        self.assertAlmostEqual(goals.miss(goal, 1080, LENGTH), 0.5)
        # Near zero the distance is absolute, so a bound of 0 still gives a finite miss.
        self.assertAlmostEqual(goals.miss(goals.parse_goal("waits-over-60s<=0"), 3, LENGTH), 3)
        self.assertAlmostEqual(goals.miss(goals.parse_goal("balance-1m>=-2"), -2.5, LENGTH), 0.25)

    def test_unreached(self):
        # Counted as reached at the run's end, and never a smaller miss than 1.
        self.assertAlmostEqual(goals.miss(goals.parse_goal("level-5<=10m"), None, LENGTH), 2)
        self.assertAlmostEqual(goals.miss(goals.parse_goal("level-5<=25m"), None, LENGTH), 1)
        self.assertAlmostEqual(goals.miss(goals.parse_goal("level-5=1m..20m"), None, LENGTH), 1)
        # A goal that only asks for a late level is met by one that never comes...
        self.assertEqual(goals.miss(goals.parse_goal("level-7>=20m"), None, LENGTH), 0)
        # ...unless the run stops before the bound, which then cannot be told.
        self.assertEqual(goals.miss(goals.parse_goal("level-7>=40m"), None, LENGTH), 1)

    def test_worst_over_runs(self):
        goal = goals.parse_goal("max-wait<=60")
        self.assertEqual(goals.worst(goal, [50, 90, 75, 90], LENGTH), (0.5, 90))
        self.assertEqual(goals.worst(goal, [50, 40], LENGTH), (0, 50))  # all met: the first run
        self.assertEqual(goals.worst(goals.parse_goal("level-4<=5m"), [200, None], LENGTH), (5, None))


class PenaltyTest(unittest.TestCase):
    PARAMS = [(1.35, 1.35, 1.05, 1.6), (25, 25, 15, 40)]  # (value, today, low, high)

    def test_every_goal_met_at_todays_values_is_zero(self):
        self.assertEqual(goals.penalty([0.0, 0.0, 0.0], self.PARAMS), 0.0)

    def test_a_bigger_miss_scores_more(self):
        self.assertLess(goals.penalty([0.1, 0.0], self.PARAMS), goals.penalty([0.3, 0.0], self.PARAMS))
        self.assertLess(goals.penalty([0.1, 0.0], self.PARAMS), goals.penalty([0.1, 0.2], self.PARAMS))

    def test_pull_toward_todays_values(self):
        # Half the range away from today on one param: 0.01 × 0.5².
        moved = [(1.625, 1.35, 1.05, 1.6), (25, 25, 15, 40)]
        self.assertAlmostEqual(goals.penalty([0.0], moved), 0.0025)
        # Small beside the goals: both fields at the far end of their ranges weigh 0.02.
        farthest = [(1.6, 1.05, 1.05, 1.6), (15, 40, 15, 40)]
        self.assertLess(goals.penalty([0.0], farthest), goals.penalty([0.05], self.PARAMS))
        # A field held at one value has no range to measure against and adds nothing.
        self.assertEqual(goals.penalty([0.0], [(3, 2, 3, 3)]), 0.0)


if __name__ == "__main__":
    unittest.main()
