{ Procedural values name routines wherever they stand in the script, the last one included; a
  nil one cannot be called. }
type
  TStep = procedure(n: Integer);
  TCalc = function(n: Integer): Integer;
var step: TStep; calc: TCalc;

procedure First(n: Integer);
begin
  WriteLn('first ', n);
end;

function Twice(n: Integer): Integer;
begin
  Result := n * 2;
end;

procedure Last(n: Integer);
begin
  WriteLn('last ', n);
end;

begin
  step := First;
  step(1);
  step := Last;
  step(2);
  calc := Twice;
  WriteLn('twice ', calc(21));
  step := nil;
  step(3);
end.
