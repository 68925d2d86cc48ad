{ Free leaves the variable as it was: it is not nil, it equals the other references to the same
  object, and using it through any of them raises. }
var a, b, c, d: TObject; e, e2: Exception; list: array of Integer;
begin
  a := TObject.Create;
  b := a;
  c := TObject.Create;
  a.Free;
  WriteLn('a = nil: ', a = nil, ', a <> nil: ', a <> nil, ', Assigned(a): ', Assigned(a));
  WriteLn('a = b: ', a = b, ', a = c: ', a = c, ', b = nil: ', b = nil);
  { a new object may take the freed one's place in memory; it is still another object }
  d := TObject.Create;
  WriteLn('a = d: ', a = d);
  d.Free;
  e := Exception.Create('gone');
  e2 := e;
  e.Free;
  try
    WriteLn(e.Message);
  except
    WriteLn('using e: ', ExceptionParam);
  end;
  try
    e2.Message := 'again';
  except
    WriteLn('using e2: ', ExceptionParam);
  end;
  a := nil;
  WriteLn('after a := nil: ', a = nil, ' ', Assigned(a), ' ', a = b);
  WriteLn('empty array assigned: ', Assigned(list));
  SetLength(list, 2);
  WriteLn('array of two assigned: ', Assigned(list));
  c.Free;
end.
