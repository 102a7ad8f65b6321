[["waitResume"], ["lockWait", 0.5], ["wait", 1], ["waitTap"],
 ["playCSA", "enemy", 3, "attack", 100, 200, 0], ["showCSA", "pet", "xiongmao1", "stand", 5, 6, "fig", 2, 3]]
