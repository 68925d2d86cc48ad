type TIntArray = array of Integer;
procedure QuickSort(var a: TIntArray; lo, hi: Integer);
var i, j, pivot, t: Integer;
begin
  i := lo; j := hi; pivot := a[(lo + hi) div 2];
  repeat
    while a[i] < pivot do i := i + 1;
    while a[j] > pivot do j := j - 1;
    if i <= j then
    begin
      t := a[i]; a[i] := a[j]; a[j] := t;
      i := i + 1; j := j - 1;
    end;
  until i > j;
  if lo < j then QuickSort(a, lo, j);
  if i < hi then QuickSort(a, i, hi);
end;
procedure Run;
var a: TIntArray; i, seed: Integer; ok: Boolean;
begin
  SetLength(a, 200000);
  seed := 12345;
  for i := 0 to 199999 do
  begin
    seed := (seed * 1103 + 12345) mod 1000003;
    a[i] := seed;
  end;
  QuickSort(a, 0, 199999);
  ok := True;
  for i := 1 to 199999 do if a[i - 1] > a[i] then ok := False;
  WriteLn(ok);
end;
begin
  Run;
end.
