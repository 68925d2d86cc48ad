{ A constant expression that overflows is a compile error at its operator, not a trap in the compiler. }
var k: Int64;
begin
  k := Low(Int64) div -1;
end.
