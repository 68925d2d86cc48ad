{ Variant arrays: VarArrayCreate, indexing, bounds, copies that do not share, TVariantArray. }
var v, w, x: Variant; a: TVariantArray; i: Integer;
begin
  v := VarArrayCreate([1, 3], varVariant);
  v[1] := 'one';
  v[2] := 2;
  v[3] := 3.5;
  w := v;
  w[2] := 'changed';
  WriteLn(v[1], ' ', v[2], ' ', v[3], ' / ', w[2]);
  WriteLn(VarArrayLowBound(v, 1), '..', VarArrayHighBound(v, 1), ' dims ', VarArrayDimCount(v));
  WriteLn(VarIsArray(v), ' ', VarIsArray(i), ' ', VarGetType(v) = varArray or varVariant);
  x := VarArrayCreate([0, 1], varInteger);
  WriteLn('typed zero: ', x[0] + 1);
  SetLength(a, 2);
  a[0] := 'first';
  a[1] := 10;
  v := a;
  WriteLn(v[0], ' ', v[1] * 2);
  i := 4;
  WriteLn(v[i]);
end.
