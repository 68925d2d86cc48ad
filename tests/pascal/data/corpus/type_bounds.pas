{ High and Low of type names (ordinal types, enumerations, sub-ranges, static arrays) and of variables. }
const Two = 2;
type TDay = (Mon, Tue, Wed); TSmall = 3..9; TNamed = Two..Two * 4; TDays = Tue..Wed; TArr = array[2..5] of Integer; TDayArr = array[TDay] of Integer;
var d: TDay; b: Byte; a: TArr; x: Integer;
begin
  WriteLn(High(Integer), ' ', Low(Integer), ' ', High(Byte), ' ', Low(ShortInt), ' ', High(Cardinal));
  WriteLn(High(Int64), ' ', Low(Int64), ' ', High(Word), ' ', High(SmallInt), ' ', High(LongInt));
  WriteLn(Ord(High(Char)), ' ', Ord(Low(Char)), ' ', High(Boolean), ' ', Low(Boolean));
  WriteLn(Ord(High(TDay)), ' ', Ord(Low(TDay)), ' ', High(TSmall), ' ', Low(TSmall));
  WriteLn(Low(TNamed), ' ', High(TNamed), ' ', Ord(Low(TDays)), ' ', Ord(High(TDays)));
  WriteLn(High(TArr), ' ', Low(TArr), ' ', High(a), ' ', Ord(High(TDayArr)));
  d := High(TDay);
  WriteLn(d = Wed, ' ', High(b), ' ', High(Byte(x)), ' ', High(Integer) - 1);
  for d := Low(TDay) to High(TDay) do x := x + 1;
  WriteLn(x);
end.
