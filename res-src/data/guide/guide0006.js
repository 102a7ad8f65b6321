[
  ["linkGuide", [38, 39, 51, 52, 64]],
  ["showText", "打败所有敌人就能过关！", 360, 250, "t1"],
  ["showText", "连起黄色糖果，攻击敌人！", 360, 310, "t2"],
  ["waitResume"],
  ["hideText", "t1"],
  ["hideText", "t2"],
  ["waitResume"]
]
