#!/usr/bin/env python3
"""Judges the seat changes of bench's boy/girl rows from their journal alone.

Each journal (ZASEKI.JSONL lines) holds the seat changes of one rule set, counter after
counter, in a room of the first six rows (42 seats) with odd numbers boys and even
numbers girls. This file knows the room and the rules by itself: it reads no rules of the
program's, only each student's number, seat, row, column, sex and group as the journal
holds them, and judges every seating by the rule set's own description below.

It prints, per rule set: the seat changes read, those breaking a rule (and the first
breaks), the whole draws per seat change, and each student's seat shares against the
fair share (the share of a seat in the uniform draw over every seating the rules allow,
computed here exactly where that can be done, else 1/42): the smallest and largest ratio
of a student's count in a seat to it; and the share of the seatings drawn that fit no
one colouring of the whole room's pattern (an empty seat parting two boys, say) beside
the exact share of such seatings among all the rules allow.

    bench/pattern_check.py JOURNAL_DIR"""

import itertools
from math import comb
import json
import os
import sys
from random import Random

ROWS, COLUMNS = 6, 7
SEATS = ROWS * COLUMNS
BOY, GIRL = "男", "女"


def expected_sex(number):
    return BOY if number % 2 == 1 else GIRL


def neighbours(pattern):
    """The pairs of seats (row, column from 1) that must not hold two boys or two girls."""
    pairs = []
    for r in range(1, ROWS + 1):
        for c in range(1, COLUMNS + 1):
            if pattern in ("alternate", "checkerboard") and c < COLUMNS:
                pairs.append(((r, c), (r, c + 1)))
            if pattern == "checkerboard" and r < ROWS:
                pairs.append(((r, c), (r + 1, c)))
            # Desks: columns 1-2, 3-4, 5-6 side by side; column 7 single desks.
            if pattern == "pairs" and c % 2 == 1 and c < COLUMNS:
                pairs.append(((r, c), (r, c + 1)))
    return pairs


def group_of(row, column):
    """Groups of 2 x 2 seats from the front left, numbered along each row of groups."""
    return (row - 1) // 2 * 4 + (column - 1) // 2 + 1


# The rule sets of bench's rows, by the index of BM_BoysAndGirlsSeatChange.
RULE_SETS = [
    {"name": "alternate", "pattern": "alternate", "students": 40},
    {"name": "checkerboard", "pattern": "checkerboard", "students": 40},
    {"name": "pairs", "pattern": "pairs", "students": 40},
    {"name": "columns (class of 36)", "pattern": "columns", "students": 36},
    {"name": "checkerboard, groups of 4, 5 spread", "pattern": "checkerboard", "students": 40,
     "groups": True, "spread": [1, 5, 9, 14, 20]},
]


def breaks(rule_set, record):
    """The rules the record's seating breaks, as sentences (empty when it keeps them)."""
    found = []
    students = [s for s in record["students"]]
    n = rule_set["students"]
    if [s["number"] for s in students] != list(range(1, n + 1)):
        return ["the students are not 1..%d" % n]
    rules = record.get("rules") or {}
    if isinstance(rules, str):
        rules = json.loads(rules)
    if rules.get("seating", {}).get("boys_and_girls") != rule_set["pattern"]:
        found.append("the journal's rules are not the pattern %s" % rule_set["pattern"])
    at = {}
    for s in students:
        seat, row, column = s["seat"], s["row"], s["column"]
        if not (1 <= row <= ROWS and 1 <= column <= COLUMNS) or seat != (row - 1) * 7 + column - 1:
            found.append("student %d in seat %d (%d, %d) outside the room" % (
                s["number"], seat, row, column))
            continue
        if s.get("sex", "") != expected_sex(s["number"]):
            found.append("student %d recorded as %r" % (s["number"], s.get("sex")))
        if (row, column) in at:
            found.append("students %d and %d share a seat" % (at[(row, column)], s["number"]))
        at[(row, column)] = s["number"]
    sex_at = {place: expected_sex(k) for place, k in at.items()}
    for a, b in neighbours(rule_set["pattern"]):
        if a in sex_at and b in sex_at and sex_at[a] == sex_at[b]:
            found.append("%s at %s and %s" % (sex_at[a], a, b))
    if rule_set["pattern"] == "columns":
        parities = {(c + (0 if sex == BOY else 1)) % 2 for (r, c), sex in sex_at.items()}
        if len(parities) > 1:
            found.append("boys and girls share a column or boys' columns of both parities")
    if rule_set.get("groups"):
        members = {}
        for (r, c), k in at.items():
            g = group_of(r, c)
            members.setdefault(g, []).append(k)
            recorded = next(s for s in students if s["number"] == k).get("group", 0)
            if recorded != g:
                found.append("student %d in group %d recorded as %d" % (k, g, recorded))
        for g, ks in members.items():
            if len(ks) >= 2 and len({expected_sex(k) for k in ks}) < 2:
                found.append("group %d only %s" % (g, expected_sex(ks[0])))
        seats = {s["number"]: (s["row"], s["column"]) for s in students}
        spread = [group_of(*seats[k]) for k in rule_set["spread"]]
        if len(set(spread)) != len(spread):
            found.append("spread students share a group: %s" % spread)
    return found


def parts_of(pattern, seats):
    """The parts the pattern ties together among the given seats (indexes 0..41), each as
    the seats of its two colours (a seat tied to none: one colour of one seat)."""
    linked = {s: [] for s in seats}
    for (r1, c1), (r2, c2) in neighbours(pattern):
        a, b = (r1 - 1) * 7 + c1 - 1, (r2 - 1) * 7 + c2 - 1
        if a in linked and b in linked:
            linked[a].append(b)
            linked[b].append(a)
    parts, colour = [], {}
    for start in seats:
        if start in colour:
            continue
        colour[start] = 0
        queue = [start]
        for seat in queue:
            for other in linked[seat]:
                if other not in colour:
                    colour[other] = 1 - colour[seat]
                    queue.append(other)
        parts.append(([s for s in queue if colour[s] == 0], [s for s in queue if colour[s] == 1]))
    return parts


def times(a, b):
    out = [0] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        if x:
            for j, y in enumerate(b):
                out[i + j] += x * y
    return out


def side(seats):
    return [0] * len(seats) + [1]


def sexings(parts, boys):
    """The number of ways to orient the parts (one colour boys, the other girls) with
    exactly boys boys' seats, and per seat the number of them where it holds a boy."""
    options = [(side(zero), side(one)) for zero, one in parts]
    polys = [times_sum(a, b) for a, b in options]
    prefix = [[1]]
    for poly in polys:
        prefix.append(times(prefix[-1], poly))
    suffix = [[1]]
    for poly in reversed(polys):
        suffix.append(times(suffix[-1], poly))
    suffix.reverse()
    total = prefix[-1][boys] if boys < len(prefix[-1]) else 0
    boy_count = {}
    for i, (zero, one) in enumerate(parts):
        rest = times(prefix[i], suffix[i + 1])
        for mine, chosen in ((zero, len(zero)), (one, len(one))):
            ways = rest[boys - chosen] if 0 <= boys - chosen < len(rest) else 0
            for s in mine:
                boy_count[s] = boy_count.get(s, 0) + ways
    return total, boy_count


def times_sum(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0) + (b[i] if i < len(b) else 0) for i in range(n)]


def reached_sexings(pattern, empty, boys):
    """The sexings of the occupied seats that fit one colouring of the whole room's
    pattern (what a draw over the room's colourings can reach): each whole part with an
    occupied seat in one of its two orientations."""
    poly = [1]
    for zero, one in parts_of(pattern, list(range(SEATS))):
        zero = [s for s in zero if s not in empty]
        one = [s for s in one if s not in empty]
        if zero or one:
            poly = times(poly, times_sum(side(zero), side(one)))
    return poly[boys] if boys < len(poly) else 0


def fits_one_colouring(pattern, record):
    """Whether the seating fits one colouring of the whole room's pattern: within each
    part, all boys on one colour and all girls on the other (what a draw over the room's
    colourings can give)."""
    sex_at = {s["seat"]: s["sex"] for s in record["students"]}
    for part in parts_of(pattern, list(range(SEATS))):
        boys = {c for c, seats in enumerate(part) for s in seats if sex_at.get(s) == BOY}
        girls = {c for c, seats in enumerate(part) for s in seats if sex_at.get(s) == GIRL}
        if len(boys) > 1 or len(girls) > 1 or (boys and boys == girls):
            return False
    return True


def poly_times(a, b):
    out = {}
    for (ab, ag), x in a.items():
        for (bb, bg), y in b.items():
            key = (ab + bb, ag + bg)
            out[key] = out.get(key, 0) + x * y
    return out


def single_desk_boys(boys, girls):
    """Under pairs, the exact chance of each number of boys at the single desks (column
    7) when every seating the rule allows is equally likely: every sexing of the seats
    (boys, girls, the rest empty) stands for boys! * girls! seatings. Polynomials in the
    boys and girls placed: a desk holds no two boys nor two girls."""
    desk = {(1, 1): 2, (1, 0): 2, (0, 1): 2, (0, 0): 1}
    single = {(1, 0): 1, (0, 1): 1, (0, 0): 1}
    desks = {(0, 0): 1}
    for _ in range(ROWS * (COLUMNS // 2)):
        desks = poly_times(desks, desk)
    chances = []
    for j in range(ROWS + 1):
        # j of the single desks hold boys, the others a girl or nobody.
        rest = {(0, 0): 1}
        for _ in range(ROWS - j):
            rest = poly_times(rest, {(0, 1): 1, (0, 0): 1})
        ways = comb(ROWS, j) * sum(x * desks.get((boys - j, girls - g), 0)
                                   for (_, g), x in rest.items())
        chances.append(ways)
    total = sum(chances)
    return [c / total for c in chances]


def fair_shares(rule_set):
    """The exact chance that a given boy and a given girl sit in each seat when every
    seating keeping the pattern is equally likely, and the share of those seatings that
    fit one colouring of the whole room's pattern (empty seats taking either colour);
    None for the groups (not computed here)."""
    n = rule_set["students"]
    if rule_set.get("groups"):
        return None
    boys = (n + 1) // 2
    girls = n - boys
    if rule_set["pattern"] == "columns":
        # Boys on the columns of one parity, girls on the others: each phase holding
        # C(boys' seats, boys) * C(girls' seats, girls) sexings, a seat of its colour
        # taken by a given boy with 1 / boys' seats.
        weights, shares = [], []
        for phase in (0, 1):
            boy_seats = [s for s in range(SEATS) if (s % 7) % 2 == phase]
            girl_seats = [s for s in range(SEATS) if (s % 7) % 2 != phase]
            weights.append(comb(len(boy_seats), boys) * comb(len(girl_seats), girls))
            shares.append(([1 / len(boy_seats) if s in boy_seats else 0 for s in range(SEATS)],
                           [1 / len(girl_seats) if s in girl_seats else 0 for s in range(SEATS)]))
        total = sum(weights)
        boy_share = [sum(w * sh[0][s] for w, sh in zip(weights, shares)) / total
                     for s in range(SEATS)]
        girl_share = [sum(w * sh[1][s] for w, sh in zip(weights, shares)) / total
                      for s in range(SEATS)]
        return boy_share, girl_share, 1.0
    boy_count, empty_count = [0] * SEATS, [0] * SEATS
    total = reached = 0
    # Every sexing of the seats stands for boys! * girls! seatings: one weight each.
    for empty in itertools.combinations(range(SEATS), SEATS - n):
        occupied = [s for s in range(SEATS) if s not in empty]
        ways, boys_at = sexings(parts_of(rule_set["pattern"], occupied), boys)
        total += ways
        for s, c in boys_at.items():
            boy_count[s] += c
        for s in empty:
            empty_count[s] += ways
        reached += reached_sexings(rule_set["pattern"], set(empty), boys)
    boy_share = [c / total / boys for c in boy_count]
    girl_share = [(total - b - e) / total / girls for b, e in zip(boy_count, empty_count)]
    return boy_share, girl_share, reached / total


def single_desks(rule_set, counts, kept):
    """Under pairs without groups: how often 0..6 boys sat at the single desks, against
    the exact chances, with the chi-squared over the numbers expected at least 5 times."""
    if rule_set["pattern"] != "pairs" or rule_set.get("groups") or not kept:
        return None
    n = rule_set["students"]
    exact = single_desk_boys((n + 1) // 2, n // 2)
    chi, cells = 0.0, 0
    for count, chance in zip(counts, exact):
        if chance * kept >= 5:
            chi += (count - chance * kept) ** 2 / (chance * kept)
            cells += 1
    return {"drawn": counts, "exact": [round(c * kept, 1) for c in exact],
            "chi_squared": round(chi, 2), "cells": cells}


def check(directory):
    rows = []
    for index, rule_set in enumerate(RULE_SETS):
        path = os.path.join(directory, "patterns-%d.jsonl" % index)
        if not os.path.exists(path):
            continue
        records = []
        with open(path, encoding="utf-8") as journal:
            for line in journal:
                record = json.loads(line)
                if "kind" not in record:
                    records.append(record)
        broken, first, beyond = 0, [], 0
        singles = [0] * (ROWS + 1)
        counts = [[0] * SEATS for _ in range(rule_set["students"] + 1)]
        counters = set()
        for record in records:
            found = breaks(rule_set, record)
            counters.add(record["counter"])
            if found:
                broken += 1
                if len(first) < 3:
                    first.append("counter %d: %s" % (record["counter"], "; ".join(found[:3])))
                continue
            for s in record["students"]:
                counts[s["number"]][s["seat"]] += 1
            if rule_set["pattern"] != "columns" and not fits_one_colouring(rule_set["pattern"], record):
                beyond += 1
            singles[sum(1 for s in record["students"]
                        if s["column"] == COLUMNS and s["sex"] == BOY)] += 1
        fair = fair_shares(rule_set)
        low, high = float("inf"), 0.0
        low_exact, high_exact = float("inf"), 0.0
        kept = len(records) - broken
        for k in range(1, rule_set["students"] + 1):
            for seat in range(SEATS):
                share = counts[k][seat] / kept if kept else 0
                low, high = min(low, share * SEATS), max(high, share * SEATS)
                if fair:
                    exact = (fair[0] if k % 2 == 1 else fair[1])[seat]
                    if exact > 0:
                        low_exact = min(low_exact, share / exact)
                        high_exact = max(high_exact, share / exact)
        # What an ideal draw would show over as many seat changes: each student's seat
        # drawn from the exact shares (or 1/42), the same smallest and largest ratio.
        ideal_low, ideal_high = float("inf"), 0.0
        random = Random(index + 1)
        for k in range(1, rule_set["students"] + 1):
            shares = (fair[0] if k % 2 == 1 else fair[1]) if fair else [1 / SEATS] * SEATS
            tally = [0] * SEATS
            for seat in random.choices(range(SEATS), weights=shares, k=kept):
                tally[seat] += 1
            for seat in range(SEATS):
                if shares[seat] > 0:
                    ratio = tally[seat] / kept / shares[seat]
                    ideal_low, ideal_high = min(ideal_low, ratio), max(ideal_high, ratio)
        rows.append({
            "ideal_low": ideal_low, "ideal_high": ideal_high,
            "name": rule_set["name"], "records": len(records), "counters": len(counters),
            "broken": broken, "first": first,
            "draws": sum(r.get("wholeDraws", 1) for r in records) / max(1, len(records)),
            "most_draws": max((r.get("wholeDraws", 1) for r in records), default=0),
            "low": low, "high": high,
            "low_exact": low_exact if fair else None, "high_exact": high_exact if fair else None,
            "reached": fair[2] if fair else None,
            "beyond": beyond / kept if kept else 0,
            "single_desks": single_desks(rule_set, singles, kept),
        })
    return rows


def main():
    for row in check(sys.argv[1] if len(sys.argv) > 1 else "."):
        print(json.dumps(row, ensure_ascii=False))


if __name__ == "__main__":
    main()
