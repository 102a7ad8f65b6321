[
  ["waitResume"],
  ["showText", "恭喜过关！星星越多，奖励越多。", 360, 1150, "t"],
  ["waitTap"],
  ["hideText", "t"]
]
