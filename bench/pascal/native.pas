{ Bound native members: a million calls of a method and a million writes and reads of a property
  of a native object (Counter is bound by bench_pascal; qiv-script has no such object). }
var i: Integer; sum: Int64;
begin
  sum := 0;
  for i := 1 to 1000000 do
  begin
    sum := sum + Counter.Abs(-i);
    Counter.Value := i;
    sum := sum + Counter.Value;
  end;
  WriteLn(sum);
end.
