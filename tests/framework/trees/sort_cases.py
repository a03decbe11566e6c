#!/usr/bin/python3
# The orders of the tree order test, computed by Python: for lists of names (printable
# ASCII, with names that differ only in case), the indexes of the names in the order of
# sorted(key=str.casefold) and of sorted() (the exact bytes), ascending and descending
# (reverse=True keeps equal names in their order too).
# Usage: sort_cases.py OUT
import random
import sys

SIZES = [1, 2, 7, 40, 41, 120, 600]
ALPHABET = [chr(c) for c in range(0x20, 0x7F)]
LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"


def names_for(rng, n):
    names = []
    while len(names) < n:
        r = rng.random()
        if names and r < 0.15:
            # A name seen before in other letter cases, or the very same name.
            base = rng.choice(names)
            names.append("".join(c.swapcase() if rng.random() < 0.5 else c for c in base))
        elif r < 0.55:
            names.append("".join(rng.choice(LETTERS) for _ in range(rng.randint(1, 6))))
        else:
            names.append("".join(rng.choice(ALPHABET) for _ in range(rng.randint(1, 12))))
    return names


def main():
    rng = random.Random(4611)
    with open(sys.argv[1], "w", newline="\n") as out:
        for n in SIZES:
            names = names_for(rng, n)
            out.write("case %d\n" % n)
            for name in names:
                out.write(name + "\n")
            orders = [
                ("fold", sorted(range(n), key=lambda i: names[i].casefold())),
                ("fold-desc", sorted(range(n), key=lambda i: names[i].casefold(), reverse=True)),
                ("plain", sorted(range(n), key=lambda i: names[i])),
                ("plain-desc", sorted(range(n), key=lambda i: names[i], reverse=True)),
            ]
            for label, order in orders:
                out.write(label + " " + " ".join(str(i) for i in order) + "\n")


if __name__ == "__main__":
    main()
