#!/usr/bin/env python3
"""The known answers of the lottery tests, recomputed apart from the program.

    python3 tests/support/lottery_model.py

A model in a few lines of the generator (state * 0xFD43FD + 0xC39EC3 modulo 2^24,
reseeded in bits 8..23 from the bytes 4..7 of the value widened to double), of the
front shuffle (nine slots, each drawn as floor(v * 11) reseeded with the counter, too
large or drawn slots thrown back) and of the general draw (each student's seat drawn as
floor(v * 60) reseeded with the counter + 1, seats above 55 or taken thrown back), with
no rules and no closed seats. It prints the seats the tests expect; the comments of
general_lottery_test, seat_change_test and front_lottery_test name the lines.
"""
import math
import struct

MULTIPLIER, INCREMENT, MODULUS = 16598013, 12820163, 1 << 24
FRONT_BLOCK = [2, 3, 4, 9, 10, 11, 16, 17, 18]


def single(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class Generator:
    def __init__(self):
        self.state = 0x050000

    def reseed(self, x):
        bits = struct.unpack("<Q", struct.pack("<d", float(single(x))))[0]
        key = ((bits >> 32) & 0xFFFF) ^ ((bits >> 48) & 0xFFFF)
        self.state = (self.state & 0xFF) | (key << 8)

    def next(self):
        self.state = (self.state * MULTIPLIER + INCREMENT) % MODULUS
        return self.state / MODULUS


def shuffle(generator, counter, slots=9):
    drawn = []
    while len(drawn) < slots:
        generator.reseed(counter)
        r = math.floor(single(generator.next() * (slots + 2)))
        if r <= slots - 1 and r not in drawn:
            drawn.append(r)
    return drawn


def general(generator, counter, students, taken):
    seats = []
    for _ in students:
        while True:
            generator.reseed(counter + 1)
            r = math.floor(single(generator.next() * 60))
            if r <= 55 and r not in taken:
                break
        taken.add(r)
        seats.append(r)
    return seats


def main():
    g = Generator()
    print("front shuffle, counter 1:", shuffle(g, 1))
    print("five students, nobody in front, counter 1:", general(g, 1, range(5), set()))
    g = Generator()
    shuffle(g, 32766)
    print("five students, nobody in front, counter 32766:", general(g, 32766, range(5), set()))
    g = Generator()
    seat = FRONT_BLOCK[shuffle(g, 1)[0]]
    print("student 2 in front at", seat, "; students 1, 3, 4, 5:", general(g, 1, range(4), {seat}))
    g = Generator()
    first = shuffle(g, 1)
    again = shuffle(g, 1)  # the attempt given up: the shuffle goes on from the generator
    seat = FRONT_BLOCK[again[0]]
    print("given up after seats", [FRONT_BLOCK[s] for s in first[:2]], "; then student 1 at",
          seat, "; students 2..5:", general(g, 1, range(4), {seat}))


if __name__ == "__main__":
    main()
