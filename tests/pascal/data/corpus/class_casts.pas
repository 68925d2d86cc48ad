{ is and as on objects of the engine's classes, a statement that starts with a bracketed cast; a
  failed as is a run-time error at its place. }
var o: TObject; e: Exception;
begin
  o := TObject.Create;
  WriteLn(o is Exception, ' ', o is TObject);
  try
    e := o as Exception;
  except
    on E: Exception do WriteLn('cast: ', E.Message);
  end;
  o.Free;
  WriteLn('freed: ', o is TObject);
  o := Exception.Create('first');
  (o as Exception).Message := 'second';
  WriteLn((o as Exception).Message, ' ', Exception(o).Message);
  Exception(o).Message := 'third';
  WriteLn((o as Exception).Message);
  (o as Exception).Free;
  o := TObject.Create;
  e := o as Exception;
end.
