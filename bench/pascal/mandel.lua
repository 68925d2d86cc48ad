local count = 0
for y = 0, 399 do
  for x = 0, 399 do
    local cr, ci = x / 200.0 - 1.5, y / 200.0 - 1.0
    local zr, zi, k = 0.0, 0.0, 0
    while k < 100 and zr * zr + zi * zi < 4.0 do
      local t = zr * zr - zi * zi + cr
      zi = 2.0 * zr * zi + ci
      zr = t
      k = k + 1
    end
    if k == 100 then count = count + 1 end
  end
end
print(count)
