{ Constants, untyped and typed: a typed constant takes its declared type, also from a character
  code beyond one byte. }
const
  Count = 3;
  Name = 'ab';
  Half = 0.5;
  Small: Byte = 300 - 100;
  Ratio: Double = 3;
  Text: string = 'x';
  Wide: WideString = 'wide';
  Letter: WideChar = 'a';
  Han: WideChar = #$4E2D;
  Letters: set of Char = ['a'..'c'];
begin
  WriteLn(Count * 2, ' ', Name, ' ', Half, ' ', Small, ' ', Ratio / 2, ' ', Text, ' ', Wide);
  WriteLn(Letter, ' ', Ord(Han), ' ', 'b' in Letters, ' ', 'd' in Letters);
end.
