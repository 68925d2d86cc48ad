procedure Run;
var x, y, k, count: Integer; cr, ci, zr, zi, t: Double;
begin
  count := 0;
  for y := 0 to 399 do
    for x := 0 to 399 do
    begin
      cr := x / 200.0 - 1.5; ci := y / 200.0 - 1.0;
      zr := 0; zi := 0; k := 0;
      while (k < 100) and (zr * zr + zi * zi < 4.0) do
      begin
        t := zr * zr - zi * zi + cr;
        zi := 2.0 * zr * zi + ci;
        zr := t;
        k := k + 1;
      end;
      if k = 100 then count := count + 1;
    end;
  WriteLn(count);
end;
begin
  Run;
end.
