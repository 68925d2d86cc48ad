procedure Run;
var i: Integer; s: Int64;
begin
  s := 0;
  for i := 1 to 50000000 do s := s + i mod 7;
  WriteLn(s);
end;
begin
  Run;
end.
