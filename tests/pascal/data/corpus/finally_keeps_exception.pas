{ A finally block that handles an exception of its own still raises the one that entered it. }
procedure Cleanup;
begin
  try
    raise 'cleanup failed';
  except
    WriteLn('cleanup handled: ', ExceptionParam);
  end;
end;
begin
  try
    try
      raise 'first';
    finally
      Cleanup;
    end;
  except
    WriteLn('outer sees: ', ExceptionParam);
  end;
  try
    WriteLn('no exception');
  finally
    Cleanup;
  end;
  WriteLn('done');
end.
