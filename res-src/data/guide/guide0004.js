[
  ["linkGuide", [27, 28, 40, 51, 61, 60]],
  ["showText", "一次连起6个或更多糖果，", 360, 1085, "t1"],
  ["showText", "就能打出连击，得分更高！", 360, 1135, "t2"],
  ["waitResume"],
  ["hideText", "t1"],
  ["hideText", "t2"],
  ["waitResume"]
]
