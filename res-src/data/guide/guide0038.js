[
  ["showMask", 0.75],
  ["showText", "每喂一颗星星，宠物获得一点经验", 360, 260, "star"],
  ["showText", "经验满了，宠物就会进化成新的样子", 360, 340, "grade"],
  ["waitTap"],
  ["hideText", "star"],
  ["hideText", "grade"],
  ["hideMask"]
]
