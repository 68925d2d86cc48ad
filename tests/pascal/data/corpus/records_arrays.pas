type
  TPoint = record X, Y: Integer; end;
  TLine = record A, B: TPoint; Name: string; Tags: array[1..3] of Integer; end;
  TIntArray = array of Integer;
var
  p, q: TPoint;
  l: TLine;
  a, b: TIntArray;
  m: array[0..2, 0..2] of Integer;
  i, j: Integer;
procedure Fill(var arr: TIntArray; n: Integer);
var k: Integer;
begin
  SetLength(arr, n);
  for k := 0 to n - 1 do arr[k] := k * k;
end;
function Sum(const arr: array of Integer): Integer;
var k: Integer;
begin
  Result := 0;
  for k := 0 to High(arr) do Result := Result + arr[k];
end;
begin
  p.X := 1; p.Y := 2;
  q := p;
  q.X := 10;
  WriteLn(p.X, ' ', q.X);
  l.A := p; l.B.Y := 7; l.Name := 'line'; l.Tags[2] := 5;
  WriteLn(l.A.Y, ' ', l.B.Y, ' ', l.Name, ' ', l.Tags[2], ' ', l.Tags[1]);
  Fill(a, 5);
  b := a;
  b[0] := 100;
  WriteLn(Length(a), ' ', a[0], ' ', b[0], ' ', Sum(a), ' ', Sum([1, 2, 3]));
  for i := 0 to 2 do for j := 0 to 2 do m[i][j] := i * 3 + j;
  WriteLn(m[2][1], ' ', m[1, 2]);
  with l do begin Name := 'with'; A.X := 42; end;
  WriteLn(l.Name, ' ', l.A.X);
  SetLength(a, 2);
  WriteLn(Length(a), ' ', High(a), ' ', Low(a));
end.
