-- The peer of native.pas: a C function of Lua's library as the native method, a field of a
-- table with a metatable as the property.
local counter = setmetatable({}, {__index = {Abs = math.abs}})
counter.Value = 0
local sum = 0
for i = 1, 1000000 do
  sum = sum + counter.Abs(-i)
  counter.Value = i
  sum = sum + counter.Value
end
print(string.format("%d", sum))
