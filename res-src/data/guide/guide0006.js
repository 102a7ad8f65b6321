[
  ["linkGuide", [38, 39, 51, 52, 64]],
  ["showText", "打败所有敌人就能过关！", 360, 1085, "t1"],
  ["showText", "连起黄色糖果，攻击敌人！", 360, 1135, "t2"],
  ["waitResume"],
  ["hideText", "t1"],
  ["hideText", "t2"],
  ["waitResume"]
]
