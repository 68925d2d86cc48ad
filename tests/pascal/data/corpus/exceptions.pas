var n: Integer;
procedure Boom(x: Integer);
begin
  if x > 2 then raise 'too big: ' + IntToStr(x);
  WriteLn('ok ', x);
end;
function Guarded(x: Integer): string;
begin
  Result := 'start';
  try
    Boom(x);
    Result := 'fine';
  except
    Result := 'caught ' + ExceptionParam;
  end;
end;
begin
  WriteLn(Guarded(1));
  WriteLn(Guarded(5));
  try
    try
      n := 0;
      n := 10 div n;
    finally
      WriteLn('finally runs');
    end;
  except
    WriteLn('div: ', ExceptionToString(ExceptionType, ExceptionParam));
  end;
  for n := 1 to 3 do
  begin
    try
      if n = 2 then Continue;
      WriteLn('body ', n);
    finally
      WriteLn('cleanup ', n);
    end;
  end;
  RaiseException(erCustomError, 'custom stop');
  WriteLn('not reached');
end.
