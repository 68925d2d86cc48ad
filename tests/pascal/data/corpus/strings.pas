var s, t: string;
    w: WideString;
    c: Char;
    i: Integer;
begin
  s := 'Hello';
  s := s + ', ' + 'world';
  WriteLn(s, ' ', Length(s));
  WriteLn(Copy(s, 1, 5), '|', Copy(s, 8, 100), '|', Pos('world', s));
  t := s;
  t[1] := 'J';
  WriteLn(s, ' / ', t);
  c := s[2];
  WriteLn(c, Ord(c));
  s := '中a';
  WriteLn(Length(s));
  w := s;
  WriteLn(Length(w));
  Delete(t, 1, 7);
  WriteLn(t);
  Insert('big ', t, 1);
  WriteLn(t);
  WriteLn(UpperCase('abc'), LowerCase('XyZ'), '[', Trim('  x  '), ']');
  WriteLn(IntToStr(-15), ' ', StrToInt('123') + 1, ' ', StrToIntDef('zz', 7));
  s := '';
  for i := 1 to 5 do s := s + Chr(Ord('a') + i - 1);
  WriteLn(s, ' ', s = 'abcde', ' ', s < 'abd');
  WriteLn('it''s', #65#66);
end.
