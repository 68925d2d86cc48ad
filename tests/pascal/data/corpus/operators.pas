{ Operator precedence and associativity, signs after an operator, shifts of 32-bit integers,
  constant folding at the edges of the range, sets, and indexes read straight after a bracket. }
type TDay = (Mon, Tue, Wed);
var a: array[0..3] of Integer; i, j: Integer; b: Boolean; s: set of TDay; k: Int64;
begin
  WriteLn(1 in [1], ' ', 2 in [1, 3..5], ' ', 4 in [1, 3..5]);
  i := 2;
  WriteLn(i in [1, 2], ' ', Wed in [Mon, Tue]);
  s := [Mon, Wed];
  WriteLn(Tue in s, ' ', Wed in s, ' ', [Mon] <= s);
  a[1] := 7; a[i] := 9;
  WriteLn(a[1], ' ', a[2], ' ', a[i - 1] + a[i]);
  j := 3;
  WriteLn(i + j * 2, ' ', (i + j) * 2, ' ', 20 - 6 - 4, ' ', 100 div 10 div 5, ' ', i * j mod 4);
  WriteLn(-i + j, ' ', -i * j, ' ', - i - j, ' ', -5 and 3, ' ', 1 shl 4 + 1);
  b := (i < j) and not (i = j) or False;
  WriteLn(b, ' ', i < j = True, ' ', not b xor True);
  WriteLn(i + j > 4, ' ', 2 * 3 = 6, ' ', 'a' + 'b' + 'c');
  WriteLn(7 / 2, ' ', 1 + 2 = 3);
  WriteLn(7 mod -2, ' ', -7 mod 2, ' ', 3 * -2, ' ', 10 div -3 * 2, ' ', 2 - -3, ' ', - -4);
  WriteLn(i * -j, ' ', 1 + -i * 2, ' ', i < -1, ' ', j - +i, ' ', not not b);
  i := -1; j := 1;
  WriteLn(i shr 1, ' ', i shr 0, ' ', i shr 31, ' ', (-1) shr 1, ' ', (-8) shr 1, ' ', -8 shr 1);
  j := i shr j;
  k := -1;
  WriteLn(j, ' ', k shr 1, ' ', i shl 1, ' ', 1 shl -1, ' ', 256 shr 64);
  k := Low(Int64) mod -1;
  WriteLn(k, ' ', 7 mod -1, ' ', 7 div -1, ' ', Low(Int64) div 2);
end.
