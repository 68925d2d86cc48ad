{ Every routine that builds a string stops at one limit, before it takes the memory, with words
  that name the size asked for and the limit; below it they build what they are asked. }
var s: string; w: WideString;

procedure Attempt(const what: string; n: Integer);
begin
  try
    case n of
      1: s := StringOfChar('x', 300000000);
      2: s := Replicate('x', 300000000);
      3: s := Padl('a', 2000000000);
      4: s := Padr('a', 300000000);
      5: s := Padz('1', 300000000);
      6: SetLength(s, 1000000000);
      7: SetLength(w, 300000000);
    end;
    WriteLn(what, ': built ', Length(s));
  except
    WriteLn(what, ': ', ExceptionToString(ExceptionType, ExceptionParam));
  end;
end;

begin
  WriteLn(StringOfChar('x', 3), ' ', Replicate('y', 2), ' [', Padl('a', 3), '] [', Padr('a', 3), '] ', Padz('7', 3));
  WriteLn('[', StringOfChar('x', 0), '] [', Replicate('x', -1), ']');
  Attempt('StringOfChar', 1);
  Attempt('Replicate', 2);
  Attempt('Padl', 3);
  Attempt('Padr', 4);
  Attempt('Padz', 5);
  Attempt('SetLength', 6);
  Attempt('SetLength of a wide string', 7);
end.
