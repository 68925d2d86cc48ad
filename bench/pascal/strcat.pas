procedure Run;
var s: string; i: Integer;
begin
  s := '';
  for i := 1 to 100000 do s := s + 'abcdefghij';
  WriteLn(Length(s));
end;
begin
  Run;
end.
