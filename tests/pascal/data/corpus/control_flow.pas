var i, j, n: Integer;
    s: string;
begin
  n := 0;
  for i := 10 downto 1 do
    if i mod 2 = 0 then n := n + i;
  WriteLn('even sum ', n);
  i := 0;
  while i < 100 do
  begin
    Inc(i);
    if i = 5 then Continue;
    if i > 7 then Break;
    Write(i, ' ');
  end;
  WriteLn;
  j := 0;
  repeat
    j := j + 3;
  until j > 10;
  WriteLn('repeat ', j);
  for i := 1 to 4 do
    case i of
      1: WriteLn('one');
      2, 3: WriteLn('two or three');
    else
      WriteLn('other');
    end;
  s := '';
  for i := 1 to 0 do s := s + 'x';
  WriteLn('empty loop [', s, ']');
end.
