#!/usr/bin/env python3
"""Makes the example installation's history of uses, from fixed seeds, so
that it is the same on every machine and every run:

    python3 examples/make-history.py > examples/bbs/data/history.csv

Three months of calls on two nodes, evenings busiest and weekends more so,
each door with its own popularity. Every door's last line is the use the
door list holds (its last caller, date, time and count), and the counts run
up to it, so the history and the door list agree as tavrell would leave them.
"""
import random
import sys
from datetime import date, datetime, timedelta

SEED = 27
FIRST_DAY = date(2026, 9, 1)
YEAR = 2026
OFFSET = "+01:00"

# Door number, name, weight (relative popularity), door list's last use.
DOORS = [
    (1, "Legend of the Red Dragon", 30, "FRED FLINT", 1432, "12-05", "22:14"),
    (2, "Trade Wars 2002", 22, "SUSAN MILLER", 877, "12-06", "08:30"),
    (3, "Barren Realms Elite", 12, "DAVE JONES", 412, "12-04", "19:45"),
    (4, "Usurper", 6, "MARIA LOPEZ", 96, "12-01", "23:02"),
    (5, "Global War", 4, "", 250, "11-20", "17:00"),
    (6, "Operation: Overkill II", 9, "PAT O'BRIEN", -32768, "12-06", "07:55"),
    (7, "Solar Realms Elite", 14, "KIM NGUYEN", 3105, "12-03", "12:20"),
    (8, "The Pit", 2, "ROB WILSON", 58, "11-29", "21:40"),
    (9, "Yankee Trader", 8, "ANNA SCHMIDT", 730, "12-02", "18:05"),
    (10, "Land of Devastation", 10, "TOM BAKER", 1210, "12-06", "01:12"),
    (12, "Tele-Chess Club", 1, "LINDA PARK", 44, "11-30", "16:48"),
]
CALLERS = [
    "FRED FLINT", "SUSAN MILLER", "DAVE JONES", "MARIA LOPEZ", "PAT O'BRIEN",
    "KIM NGUYEN", "ROB WILSON", "ANNA SCHMIDT", "TOM BAKER", "LINDA PARK",
    "JOHN Q CALLER", "GRACE HOPPER", "ALAN KAY", "NORA EPHRON", "OMAR KHAYYAM",
    "ZOE WASHBURNE", "IVAN PETROV", "MEI LING", "CARLOS SANTANA", "ELLA FITZ",
    "HANS GRUBER", "SAM SPADE", "LOLA BUNNY", "JUAN PEREZ", "RITA HAYWORTH",
]
# Calls by hour of day, the evening busiest.
HOUR_WEIGHTS = [3, 2, 1, 1, 1, 1, 1, 2, 3, 3, 3, 4, 4, 4, 4, 5, 6, 8, 10, 12, 13, 12, 9, 6]


def main():
    rng = random.Random(SEED)
    caller_weights = [rng.randint(1, 12) for _ in CALLERS]
    uses = []  # (datetime, node, door, caller)
    for door, _, weight, last_caller, _, last_date, last_time in DOORS:
        month, day = (int(v) for v in last_date.split("-"))
        hour, minute = (int(v) for v in last_time.split(":"))
        last = datetime(YEAR, month, day, hour, minute, rng.randint(0, 59))
        span = (last.date() - FIRST_DAY).days
        count = 0
        for offset in range(span + 1):
            today = FIRST_DAY + timedelta(days=offset)
            busy = weight * (1.5 if today.weekday() >= 5 else 1.0) / 10
            for _ in range(int(busy) + (1 if rng.random() < busy - int(busy) else 0)):
                hour = rng.choices(range(24), HOUR_WEIGHTS)[0]
                when = datetime(today.year, today.month, today.day, hour,
                                rng.randint(0, 59), rng.randint(0, 59))
                if when < last:
                    caller = rng.choices(CALLERS, caller_weights)[0]
                    uses.append((when, rng.choice([1, 2]), door, caller))
                    count += 1
        # The door list's own last use closes the door's history; an
        # off-line door's last caller is the sysop's mark, not a caller.
        uses.append((last, 1, door, last_caller or rng.choices(CALLERS, caller_weights)[0]))
    uses.sort()
    # Counts run up to the door list's, wrapping as a 16-bit count does.
    remaining = {door: sum(1 for use in uses if use[2] == door) for door, *_ in DOORS}
    names = {door: name for door, name, *_ in DOORS}
    finals = {door: final for door, _, _, _, final, _, _ in DOORS}
    out = sys.stdout.buffer
    out.write(b"date,time,utc_offset,node,door,door_name,caller,uses\r\n")
    for when, node, door, caller in uses:
        remaining[door] -= 1
        count = (finals[door] - remaining[door] + 32768) % 65536 - 32768
        line = (f"{when:%Y-%m-%d},{when:%H:%M:%S},{OFFSET},{node},{door},"
                f"{names[door]},{caller},{count}\r\n")
        out.write(line.encode("utf-8"))


if __name__ == "__main__":
    main()
