"""Reading, measuring and tuning `ragdoll-arena simulate` runs; shared by balance-report.py and balance-tune.py."""
