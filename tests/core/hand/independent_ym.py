#!/usr/bin/env python3
"""Independent check of the edge movement Ym[0] for three projects, written
from the formulas of the suction model (not from the C++ code). The printed
values are pinned in tests/core/test_analysis.cpp (IndependentCheck)."""
import math

PI, N, E = 3.14159265359, 3.17460317460317e-08, 2.71828182845904


def soil(l, english):
    pi_ = l["LL"] - l["PL"]
    g = l["Per2mic"] * l["g100"] / l["Per200"]
    if l["mod"]:
        e2 = 2.71828182846
        gsw, gsh = e2 ** g * g, e2 ** (-g) * g
    else:
        gsw = gsh = g
    S = l["LL"] * 0.1555 - 20.29 - pi_ * 0.117 + l["Per200"] * 0.0684
    alpha = 0.0029 - S * 0.000162 - g * 0.0122
    duw = l["DUW"] * 4.44822162 / 1000 / 12 ** 3 / 2.54 ** 3 * 100 ** 3 if english else l["DUW"]
    P = duw * alpha / 9.806 / abs(S)
    return dict(t=l["t"] * (30.48 if english else 1), alpha=alpha, gsw=gsw, gsh=gsh,
                koho=P * 0.4343, kow=l["KoW"], kod=l["KoD"])


def grid(layers, english, deqs):
    s = 3.048 if english else 5.0
    t = [L["t"] for L in layers] + [0.0] * 11
    Z, j, B = [0.0], 0, t[0]
    while True:
        Z.append(Z[-1] + s)
        if Z[-1] > B and B < deqs:
            Z[-1] = B
            j += 1
            B += t[j]
            Z.append(Z[-1] + s)
        if Z[-1] == B:
            j += 1
            B += t[j]
        if Z[-1] > deqs:
            Z[-1] = deqs
        if not Z[-1] < deqs:
            break
    n = len(Z) - 1
    if english:
        Z = [3.048 * i for i in range(n + 1)]
    return Z


def eq(Z, eqs):
    return [math.log10(10 ** eqs - z) for z in Z]


def layer_at(layers, z, tol):
    """Index of the layer holding z; a depth within tol of a bottom stays above."""
    B = 0.0
    for k, L in enumerate(layers):
        B += L["t"]
        if z - B <= tol:
            return k
    return len(layers) - 1


def seasonal(layers, Z, Hm, surface):
    # Departure from Eq decays with k of the point's layer (a point on a
    # boundary, or the first point past a boundary lying between points,
    # belongs to the deeper layer, except the last point); when the layer
    # changes the decay restarts from the point above.
    bottoms = []
    B = 0.0
    for L in layers[:-1]:
        B += L["t"]
        bottoms.append(B)
    P = [surface]
    A, z0, L = surface - Hm[0], 0.0, 0
    n = len(Z) - 1
    for d in range(1, n + 1):
        Ld = sum(1 for b in bottoms if Z[d] > b - 1e-11) if d != n else L
        if Ld != L:
            L = Ld
            A, z0 = P[d - 1] - Hm[d - 1], Z[d - 1]
        k = math.sqrt(PI * N / layers[L]["alpha"])
        P.append(Hm[d] + A * E ** (-k * (Z[d] - z0)))
    return P


def movement(layers, Z, Pi, Pf, swell):
    total = 0.0
    for i in range(1, len(Z)):
        # swell: a point on a bottom belongs to the upper layer, shrink to the lower
        L = layer_at(layers, Z[i], 1e-10)
        if not swell and any(abs(Z[i] - sum(x["t"] for x in layers[:m + 1])) < 1e-10
                             for m in range(len(layers) - 1)):
            L = min(L + 1, len(layers) - 1)
        Lstress = layer_at(layers, Z[i], 1e-10)
        lay = layers[L]
        ko = layers[Lstress]["kow" if swell else "kod"]
        sigma = Z[i] * (2 * ko + 1) / 3 if Z[i] > 40 else 0.0
        g = lay["gsw" if swell else "gsh"]
        t1 = -g * math.log10(10 ** Pf[i] / 10 ** Pi[i])
        if swell:
            t2 = 0.0 if sigma == 0 else -g * math.log10(sigma / 40)
            strain = 0.8 * (t1 + min(t2, 0.0))
            if strain > 0:
                total += (Z[i] - Z[i - 1]) * strain
        else:
            t2 = 0.0 if sigma == 0 else g * math.log10(sigma / 40)
            strain = 0.5 * (t1 + max(t2, 0.0))
            if strain < 0:
                total += (Z[i] - Z[i - 1]) * strain
    return total


def project_a():
    """Metric, one layer, dry 4.5 -> wet 2.9: swell."""
    lay = [soil(dict(t=400, LL=60, PL=25, Per200=90, Per2mic=50, g100=0.15, mod=0, DUW=16,
                     KoW=0.67, KoD=0.33), False)]
    Z = grid(lay, False, 300.0)
    Hm = eq(Z, 3.8)
    return Z, movement(lay, Z, seasonal(lay, Z, Hm, 4.5), seasonal(lay, Z, Hm, 2.9), True)


def project_b():
    """English, layers 2.25 ft (boundary off the 0.1 ft grid) and 10 ft, wet 2.9 -> dry 4.6: shrink."""
    lay = [soil(dict(t=2.25, LL=45, PL=20, Per200=85, Per2mic=35, g100=0.18, mod=1, DUW=100,
                     KoW=0.67, KoD=0.33), True),
           soil(dict(t=10, LL=65, PL=30, Per200=95, Per2mic=55, g100=0.22, mod=0, DUW=105,
                     KoW=0.6, KoD=0.4), True)]
    Z = grid(lay, True, 8.05 * 30.48)
    Hm = eq(Z, 3.9)
    return Z, movement(lay, Z, seasonal(lay, Z, Hm, 2.9), seasonal(lay, Z, Hm, 4.6), False)


def project_c():
    """English, one layer; initial constant suction, final wet 2.8 with a 2 ft horizontal
    barrier and a 2.45 ft vertical barrier on the final state; Em user 8 / 6 ft, profile at
    Em = the initial profile (the constant one). Swell: EmUsed = 6 ft."""
    lay = [soil(dict(t=15, LL=55, PL=22, Per200=88, Per2mic=45, g100=0.16, mod=1, DUW=98,
                     KoW=0.67, KoD=0.33), True)]
    Z = grid(lay, True, 7 * 30.48)
    Hm = eq(Z, 3.6)
    initial_edge = Hm[:]  # constant profile at the barrier end, and at Em
    Hem = Hm[:]
    outer = seasonal(lay, Z, Hm, 2.8)
    em, b = 6.0, 2.0
    frac = (em - b) / em  # the edge lies (Em - b) / Em of the way from the Em point to the outer end
    final_edge = [he + frac * (o - he) for he, o in zip(Hem, outer)]
    for i, z in enumerate(Z):
        if z <= 2.45 * 30.48:
            final_edge[i] = Hm[i]
    return Z, movement(lay, Z, initial_edge, final_edge, True)


if __name__ == "__main__":
    for name, f in (("A", project_a), ("B", project_b), ("C", project_c)):
        Z, ym = f()
        print(f"{name}: n = {len(Z) - 1}, last depth = {Z[-1]!r} cm, Ym[0] = {ym!r} cm")
