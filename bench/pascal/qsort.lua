local function quicksort(a, lo, hi)
  local i, j = lo, hi
  local pivot = a[(lo + hi) // 2]
  repeat
    while a[i] < pivot do i = i + 1 end
    while a[j] > pivot do j = j - 1 end
    if i <= j then
      a[i], a[j] = a[j], a[i]
      i = i + 1; j = j - 1
    end
  until i > j
  if lo < j then quicksort(a, lo, j) end
  if i < hi then quicksort(a, i, hi) end
end
local a = {}
local seed = 12345
for i = 0, 199999 do
  seed = (seed * 1103 + 12345) % 1000003
  a[i] = seed
end
quicksort(a, 0, 199999)
local ok = true
for i = 1, 199999 do if a[i - 1] > a[i] then ok = false end end
print(ok and "TRUE" or "FALSE")
