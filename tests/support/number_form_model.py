#!/usr/bin/env python3
"""The known answers of number_form_test's printed numbers, recomputed apart from the program.

    python3 tests/support/number_form_model.py

A model of the console's printed form of a single-precision number in a few lines: the
float's exact value rounded to 7 significant digits (a half away from zero), written in
plain digits when they fit in 7 places, else as d.ddddddE+nn; a sign place (a blank or
"-") before it. It checks the cases of FormatNumber.WritesSignPositionAndSevenSignificantDigits
and prints whether all agree.
"""
import struct, math
from decimal import Decimal, ROUND_HALF_UP, getcontext
getcontext().prec = 200
def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
def form(v):
    v = f32(v)
    sign = '-' if v < 0 else ' '
    if v == 0: return ' 0'
    d = Decimal(abs(v))
    e = d.adjusted()
    q = d.scaleb(-e).quantize(Decimal('1.000000'), rounding=ROUND_HALF_UP)
    if q >= 10: q = (q / 10).quantize(Decimal('1.000000'), rounding=ROUND_HALF_UP); e += 1
    digits = str(q).replace('.', '').rstrip('0') or '0'
    if 0 <= e < 7:
        whole = digits[:e+1].ljust(e+1, '0'); frac = digits[e+1:]
        return sign + whole + ('.' + frac if frac else '')
    if e < 0 and (-e - 1) + len(digits) <= 7:
        return sign + '.' + '0' * (-e - 1) + digits
    mant = digits[0] + ('.' + digits[1:] if len(digits) > 1 else '')
    return sign + mant + 'E' + ('-' if e < 0 else '+') + '%02d' % abs(e)
cases = [(0.0," 0"),(-0.0," 0"),(1.0," 1"),(-1.0,"-1"),(7.0," 7"),(55.0," 55"),(100.0," 100"),(2.5," 2.5"),(0.5," .5"),(-0.25,"-.25"),(1/3," .3333333"),(123456.7," 123456.7"),(9999999.0," 9999999"),(1234567.5," 1234568"),(12345678.0," 1.234568E+07"),(-12345678.0,"-1.234568E+07"),(10000000.0," 1E+07"),(1e38," 1E+38"),(0.0000001," .0000001"),(0.01234567," 1.234567E-02"),(0.0123456," .0123456"),(0.00000012," 1.2E-07"),(1e-8," 1E-08"),(1.401298464324817e-45," 1.401298E-45"),(0.01," .01"),(struct.unpack("f", struct.pack("I", 0x3FFFFFFF))[0]," 2"),(0.15," .15"),(1.0000001," 1"),(8388607.5," 8388608"),(-8388607.5,"-8388608")]
bad = [(v, want, form(v)) for v, want in cases if form(v) != want]
print(len(cases), 'cases;', 'all agree' if not bad else bad)
raise SystemExit(1 if bad else 0)
