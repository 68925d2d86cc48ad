{ Exception objects: raise, on E: EClass do, else, re-raise, is/as, with on an object. }
var e: Exception; o: TObject; n: Integer;

procedure Check(x: Integer);
begin
  if x < 0 then raise Exception.Create('negative: ' + IntToStr(x));
  WriteLn('checked ', x);
end;

begin
  try
    Check(1);
    Check(-2);
    WriteLn('not reached');
  except
    on E: Exception do WriteLn('caught ', E.Message);
  end;
  { the engine's own errors are exceptions too }
  try
    n := 0;
    n := 7 div n;
  except
    on E: Exception do WriteLn('engine error: ', E.Message);
  end;
  { so are a routine's: the message is the text alone }
  try
    n := StrToInt('x1');
  except
    on E: Exception do WriteLn('routine error: ', E.Message);
  end;
  { no arm matches and there is an else part }
  try
    raise 'plain text';
  except
    on E: Exception do WriteLn('text raise matches Exception: ', E.Message);
    else WriteLn('else');
  end;
  { an arm re-raises to the outer block }
  try
    try
      raise Exception.Create('inner');
    except
      on E: TObject do
      begin
        WriteLn('on TObject: ', (E as Exception).Message);
        raise;
      end;
    end;
  except
    WriteLn('outer sees: ', ExceptionParam);
  end;
  e := Exception.Create('held');
  o := e;
  WriteLn(o is Exception, ' ', o is TObject, ' ', (o as Exception).Message);
  with e do
  begin
    Message := 'changed by with';
    WriteLn(Message);
  end;
  o := nil;
  WriteLn(o is Exception, ' ', Assigned(o as Exception));
  e.Free;
  WriteLn('after Free: ', Assigned(e));
  raise Exception.Create('uncaught');
end.
