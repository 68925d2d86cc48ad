var a: array of Integer;
    s: string;
    i: Integer;
begin
  SetLength(a, 3);
  try
    a[3] := 1;
  except
    WriteLn('index: ', ExceptionToString(ExceptionType, ExceptionParam));
  end;
  s := 'abc';
  try
    WriteLn(s[4]);
  except
    WriteLn('string: ', ExceptionToString(ExceptionType, ExceptionParam));
  end;
  i := 2147483647;
  try
    i := i + 1;
  except
    WriteLn('overflow: ', ExceptionToString(ExceptionType, ExceptionParam));
  end;
  i := 0;
  WriteLn(10 div i);
end.
