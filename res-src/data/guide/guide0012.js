[
  ["showText", "树枝会挡住连线，", 360, 1085, "t1"],
  ["showText", "在树枝旁边消除糖果就能打碎它！", 360, 1135, "t2"],
  ["wait", 3],
  ["hideText", "t1"],
  ["hideText", "t2"]
]
