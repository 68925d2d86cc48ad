-- Lua's idiomatic way of building a long string piece by piece.
local t = {}
for i = 1, 100000 do t[#t + 1] = "abcdefghij" end
local s = table.concat(t)
print(#s)
